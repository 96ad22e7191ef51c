#pragma once

namespace platform {
class Printer;
}

namespace views {

class TextView;

// The print pass: one job on the program's printer holding every line of
// `box` as displayed (wrapped pieces are lines of their own), first to last.
// Errors are thrown as util::AppError; a job that started is always ended.
void printTextBoxLines(TextView* box);

// The same pass on a given printer.
void printTextBoxLines(TextView* box, platform::Printer& printer);

}  // namespace views
