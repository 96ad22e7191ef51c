#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/print/printer.h"
#include "platform/print/text_layout.h"

namespace platform {

// The printer as a text device: lines of text written to it are laid out
// on pages (see TextLayout). Used in the order assign, openForWriting,
// write / writeLineEnd, close.
class TextDevice {
public:
    // `jobCallback` runs from time to time while a job runs; by default it
    // handles the pending events of the application, so the user interface
    // stays alive during a job.
    explicit TextDevice(std::function<void()> jobCallback = processPendingEvents);
    ~TextDevice();

    TextDevice(const TextDevice&) = delete;
    TextDevice& operator=(const TextDevice&) = delete;

    // Makes the device ready for `printer`; no printer is contacted yet.
    void assign(Printer& printer);

    // Starts the job (see Printer::beginJob for its errors).
    void openForWriting();

    void write(std::string_view text);
    void writeLineEnd();

    // Lays out what is pending and ends the job. Does nothing unless a job
    // was started by this device and is still open.
    void close();

    static void processPendingEvents();

private:
    std::function<void()> jobCallback_;
    Printer* printer_ = nullptr;
    std::unique_ptr<TextLayout> layout_;
};

}  // namespace platform
