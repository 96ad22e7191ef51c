/*
 * Runs a print job: the assigned printer opens it and provides a surface, a TextLayout on that
 * surface takes the text, and close finishes the layout before the printer ends the job. A stored
 * layout_ is what marks the job as open, and assign, write and close test it.
 */
#include "platform/print/text_device.h"

#include <QCoreApplication>
#include <stdexcept>

namespace platform {

TextDevice::TextDevice(std::function<void()> jobCallback) : jobCallback_(std::move(jobCallback)) {}

TextDevice::~TextDevice() = default;

void TextDevice::processPendingEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TextDevice::assign(Printer& printer) {
    if (layout_) throw std::logic_error("text device assigned while a job is open");
    printer_ = &printer;
}

void TextDevice::openForWriting() {
    if (!printer_) throw std::logic_error("text device opened before it was assigned");
    PrintSurface& surface = printer_->beginJob();
    try {
        layout_ = std::make_unique<TextLayout>(surface, jobCallback_);
    } catch (...) {
        // The job has begun but no layout was stored, so close would not end it.
        printer_->endJob();
        throw;
    }
}

void TextDevice::write(std::string_view text) {
    if (!layout_) throw std::logic_error("text device written while not open");
    layout_->write(text);
}

void TextDevice::writeLineEnd() {
    write("\n");
}

void TextDevice::close() {
    if (!layout_) return;
    // Emptying layout_ first keeps a second close from ending the job again, even when finish
    // throws.
    std::unique_ptr<TextLayout> layout = std::move(layout_);
    try {
        layout->finish();
    } catch (...) {
        printer_->endJob();
        throw;
    }
    printer_->endJob();
}

}  // namespace platform
