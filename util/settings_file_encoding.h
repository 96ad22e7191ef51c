#pragma once

#include <string>
#include <string_view>

namespace util {

// The forms in which an editor may have saved settings.ini. The routine reads
// the file in its form and writes it back in the same one, so that the editor
// that made it still opens it.
//
// - EightBit: no byte-order mark. The text is the file's bytes, one for one,
//   with no conversion; a mark of another form is never taken for one here
//   unless the file begins with it.
// - Utf8WithMark: the bytes EF BB BF, then the text byte for byte.
// - Utf16LittleEndian (FF FE) and Utf16BigEndian (FE FF): the mark, then
//   16-bit units. The text is their UTF-8 form, which is the program's 8-bit
//   text on every system (the dialog's fields and the request address take
//   UTF-8), so valid UTF-8 values round-trip exactly.
//
// Faults in a UTF-16 file cost no other line:
// - an unpaired surrogate becomes the three bytes that UTF-8 would give it
//   (ED A0 80 to ED BF BF), which are not valid UTF-8 but are turned back into
//   the same unit on writing, so an untouched line is written back as it was;
// - an odd last byte cannot be part of a unit: it reads as U+FFFD at the end
//   of the text and is written back as that character.
// When the text is written as UTF-16, each byte run that is not UTF-8 (nor one
// of the three-byte surrogate forms above) becomes one U+FFFD.
//
// A file of the mark alone is an empty file in that form.
enum class SettingsEncoding { EightBit, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

struct SettingsText {
    SettingsEncoding encoding;
    std::string text;
};

SettingsText decodeSettingsFile(std::string_view bytes);

std::string encodeSettingsFile(SettingsEncoding encoding, std::string_view text);

}  // namespace util
