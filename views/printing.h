#pragma once

namespace util {
class TextView;
}

namespace platform {
class Printer;
}

namespace views {

// The print pass: one job on the program's printer holding every line of
// `box` as displayed (wrapped pieces are lines of their own), first to last.
// Errors are thrown as util::AppError; a job that started is always ended.
void printTextBoxLines(util::TextView* box);

// The same pass on a given printer.
void printTextBoxLines(util::TextView* box, platform::Printer& printer);

}  // namespace views
