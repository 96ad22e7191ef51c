// Settings files saved with a byte-order mark: UTF-8, and UTF-16 in either byte
// order. Each is read with the same keys and values as the 8-bit file and written
// back in the form it came in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/support/test_files.h"
#include "util/tests/routine_modes.h"
#include "util/settings_file.h"

namespace {

using testsupport::kRead;
using testsupport::kWrite;
using testsupport::kUntouched;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;
using util::settingsFileRoutine;


enum class Form { EightBit, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

const char* nameOf(Form form) {
    switch (form) {
        case Form::EightBit:
            return "EightBit";
        case Form::Utf8WithMark:
            return "Utf8WithMark";
        case Form::Utf16LittleEndian:
            return "Utf16LittleEndian";
        case Form::Utf16BigEndian:
            return "Utf16BigEndian";
    }
    return "?";
}

void PrintTo(Form form, std::ostream* out) {
    *out << nameOf(form);
}

// The bytes of a UTF-16 file: the mark, then each unit in the file's byte order.
std::string utf16File(Form form, std::u16string_view units) {
    const bool big = form == Form::Utf16BigEndian;
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big ? high : low;
        bytes += big ? low : high;
    }
    return bytes;
}

// An ASCII text in any of the four forms.
std::string asciiFile(Form form, std::string_view text) {
    for (const char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "not ASCII";
    switch (form) {
        case Form::EightBit:
            return std::string(text);
        case Form::Utf8WithMark:
            return "\xEF\xBB\xBF" + std::string(text);
        case Form::Utf16LittleEndian:
        case Form::Utf16BigEndian:
            return utf16File(form, std::u16string(text.begin(), text.end()));
    }
    return {};
}

// Runs one call on a file holding before; returns the result. A read that ends
// with the file's bytes unchanged must not have written the file at all.
std::string call(const std::string& path, const std::string& before, const std::string& key,
                 const std::string& value, unsigned char mode) {
    writeBytes(path, before);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    std::string result = kUntouched;
    settingsFileRoutine(path, "General", key, value, mode, result);
    if (mode == kRead && readBytes(path) == before) {
        struct stat now {};
        EXPECT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_mtim.tv_sec, 1000000000) << "a read that found its key wrote the file";
    }
    return result;
}

// Every form of one ASCII file gives the same results, and after each call its
// bytes are the same file in that form: marks kept, same byte order, CR LF.
class EveryForm : public ::testing::TestWithParam<Form> {};

TEST_P(EveryForm, ReadsAndWritesAsTheEightBitFile) {
    const Form form = GetParam();
    const std::string handEdited =
        readBytes(std::string(UTIL_TEST_FIXTURES) + "/hand_edited_lf.ini");
    struct Call {
        std::string before;
        std::string key;
        std::string value;
        unsigned char mode;
        std::string result;
        std::string after;
    };
    const std::vector<Call> calls = {
        // The first key right after the header: what a mark before it used to hide.
        {"[General]\r\nrefresh=25\r\n", "refresh", "10", kRead, "25",
         "[General]\r\nrefresh=25\r\n"},
        {"[general]\r\nDataURL=x\r\n", "dataurl", "d", kRead, "x", "[general]\r\nDataURL=x\r\n"},
        {"[General]\r\nrefresh=   \r\n", "refresh", "10", kRead, "10",
         "[General]\r\nrefresh=   \r\n"},
        {handEdited, "dataurl", "d", kRead, "http://127.0.0.1/feed", handEdited},
        {handEdited, "password", "", kRead, "",
         "# written by hand on a Linux box\r\n[general]\r\npassword=\r\n"
         "DataURL=http://127.0.0.1/feed\r\nrefresh =5\r\n\r\n[Other]\r\nAudio=other.wav\r\n"},
        {handEdited, "AUDIO", "b.wav", kWrite, kUntouched,
         "# written by hand on a Linux box\r\n[general]\r\nAUDIO=b.wav\r\n"
         "DataURL=http://127.0.0.1/feed\r\nrefresh =5\r\n\r\n[Other]\r\nAudio=other.wav\r\n"},
        // Notepad ends the last line without a break, and with lone CRs the
        // file is still read line by line.
        {"[General]\r\nAudio=old.wav\r\ndataurl=u", "Audio", "new.wav", kWrite, kUntouched,
         "[General]\r\nAudio=new.wav\r\ndataurl=u\r\n"},
        {"x\r[General]\rrefresh=3", "refresh", "10", kRead, "3", "x\r[General]\rrefresh=3"},
        {"[Other]\r\n", "refresh", "10", kRead, "10", "[Other]\r\n[General]\r\nrefresh=10\r\n"},
    };
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    for (const Call& c : calls) {
        SCOPED_TRACE(c.before + " / " + c.key);
        EXPECT_EQ(call(path, asciiFile(form, c.before), c.key, c.value, c.mode), c.result);
        EXPECT_EQ(readBytes(path), asciiFile(form, c.after));
    }
    EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"}) << "temporary file left over";
}

// A file of the mark alone is an empty file of its form; so are the first reads
// of a new installation on it.
TEST_P(EveryForm, MarkAloneIsAnEmptyFile) {
    const Form form = GetParam();
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    writeBytes(path, asciiFile(form, ""));
    std::string result;
    settingsFileRoutine(path, "General", "dataurl", "", kRead, result);
    settingsFileRoutine(path, "General", "refresh", "10", kRead, result);
    EXPECT_EQ(result, "10");
    settingsFileRoutine(path, "General", "Audio", "", kRead, result);
    settingsFileRoutine(path, "General", "password", "", kRead, result);
    EXPECT_EQ(readBytes(path),
              asciiFile(form, "[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm,
                         ::testing::Values(Form::EightBit, Form::Utf8WithMark,
                                           Form::Utf16LittleEndian, Form::Utf16BigEndian),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Text beyond ASCII in a UTF-16 file: the program gets it as UTF-8, and what it
// writes in UTF-8 goes back as the same units.
struct Utf16Case {
    std::string name;
    std::u16string before;
    std::string key;
    std::string value;
    unsigned char mode;
    std::string result;
    std::u16string after;
};

std::ostream& operator<<(std::ostream& out, const Utf16Case& c) {
    return out << c.name;
}

std::vector<Utf16Case> utf16Cases() {
    const std::u16string loneHigh(1, char16_t{0xD83D});
    const std::u16string loneLow(1, char16_t{0xDE00});
    return {
        {"ValuesBeyondAsciiReadAsUtf8", u"[General]\r\nAudio=C:\\Klänge\\Glöckchen \u65e5.wav\r\n",
         "Audio", "", kRead,
         "C:\\Kl\xC3\xA4nge\\Gl\xC3\xB6"
         "ckchen \xE6\x97\xA5.wav",
         u"[General]\r\nAudio=C:\\Klänge\\Glöckchen \u65e5.wav\r\n"},
        {"SurrogatePairReadsAsOneCharacter", u"[General]\r\npassword=a\U0001F600b\r\n", "password",
         "", kRead,
         "a\xF0\x9F\x98\x80"
         "b",
         u"[General]\r\npassword=a\U0001F600b\r\n"},
        {"Utf8ValueIsWrittenAsUnits", u"[General]\r\n; \u00e9t\u00e9 \U0001F600\r\nrefresh=5\r\n",
         "dataurl", "http://h/\xC3\xA4\xF0\x9F\x98\x80", kWrite, kUntouched,
         u"[General]\r\ndataurl=http://h/\u00e4\U0001F600\r\n; \u00e9t\u00e9 "
         u"\U0001F600\r\nrefresh=5\r\n"},
        {"LetterCaseFoldsForAsciiOnly", u"[GENERAL]\r\n\u00c9T\u00c9=1\r\nDataUrl=x\r\n",
         "\xC3\xA9t\xC3\xA9", "d", kRead, "d",
         u"[GENERAL]\r\n\u00e9t\u00e9=d\r\n\u00c9T\u00c9=1\r\nDataUrl=x\r\n"},
        // A text that is not UTF-8 cannot be written as units: each bad run is U+FFFD.
        {"BytesThatAreNotUtf8BecomeReplacements", u"[General]\r\n", "Audio",
         "a\xFF"
         "b\xE2\x82",
         kWrite, kUntouched, u"[General]\r\nAudio=a\uFFFDb\uFFFD\r\n"},
        // A lone surrogate costs no line: the line that holds it goes back unit for
        // unit, and its value comes and goes in the three-byte form.
        {"LoneSurrogateInOtherLineIsWrittenBack",
         u"; " + loneHigh + u" and " + loneLow + u"\r\n[General]\r\nrefresh=5\r\n", "refresh", "7",
         kWrite, kUntouched,
         u"; " + loneHigh + u" and " + loneLow + u"\r\n[General]\r\nrefresh=7\r\n"},
        {"LoneSurrogateValueReadsInThreeByteForm", u"[General]\r\npassword=x" + loneLow + u"\r\n",
         "password", "", kRead, "x\xED\xB8\x80", u"[General]\r\npassword=x" + loneLow + u"\r\n"},
        {"ThreeByteFormIsWrittenAsTheLoneUnit", u"[General]\r\n", "password", "x\xED\xB8\x80",
         kWrite, kUntouched, u"[General]\r\npassword=x" + loneLow + u"\r\n"},
        // A high surrogate at the very end, with no unit after it.
        {"LoneSurrogateLastUnit", u"[General]\r\nrefresh=5\r\n" + loneHigh, "Audio", "", kRead, "",
         u"[General]\r\nAudio=\r\nrefresh=5\r\n" + loneHigh + u"\r\n"},
    };
}

class Utf16File : public ::testing::TestWithParam<std::tuple<Utf16Case, Form>> {};

TEST_P(Utf16File, GivesResultAndUnits) {
    const auto& [c, form] = GetParam();
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    EXPECT_EQ(call(path, utf16File(form, c.before), c.key, c.value, c.mode), c.result);
    EXPECT_EQ(readBytes(path), utf16File(form, c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16File,
                         ::testing::Combine(::testing::ValuesIn(utf16Cases()),
                                            ::testing::Values(Form::Utf16LittleEndian,
                                                              Form::Utf16BigEndian)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

// An odd last byte is half a unit: it reads as U+FFFD, and every other line stays.
TEST(Utf16FileFaults, OddLastByteReadsAsReplacementAndKeepsTheLines) {
    for (const Form form : {Form::Utf16LittleEndian, Form::Utf16BigEndian}) {
        SCOPED_TRACE(nameOf(form));
        TempDir dir;
        const std::string path = dir.file("settings.ini");
        const std::string units =
            utf16File(form, u"[General]\r\ndataurl=http://h/\r\nrefresh=5\r\n");
        EXPECT_EQ(call(path, units + "A", "dataurl", "d", kRead), "http://h/");
        EXPECT_EQ(readBytes(path), units + "A") << "a read that found its key changed the file";
        EXPECT_EQ(call(path, units + "A", "refresh", "7", kWrite), kUntouched);
        EXPECT_EQ(readBytes(path),
                  utf16File(form, u"[General]\r\ndataurl=http://h/\r\nrefresh=7\r\n\uFFFD\r\n"));
        // Right after a value, the half unit ends that value.
        EXPECT_EQ(
            call(path, utf16File(form, u"[General]\r\nrefresh=5") + "A", "refresh", "10", kRead),
            "5\xEF\xBF\xBD");
    }
}

// A file as Notepad saves it as "Unicode": UTF-16 LE, mark, CR LF, no break after
// the last line. It is read, and the keys it lacks are added in its own form.
TEST(Utf16FileFaults, NotepadUnicodeFileKeepsItsAddressAndForm) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    const std::string notepad = readBytes(std::string(UTIL_TEST_FIXTURES) + "/notepad_unicode.ini");
    ASSERT_EQ(notepad, utf16File(Form::Utf16LittleEndian,
                                 u"[General]\r\ndataurl=http://127.0.0.1:8080/feed\r\nrefresh=2"));
    writeBytes(path, notepad);
    std::string result;
    settingsFileRoutine(path, "General", "dataurl", "", kRead, result);
    EXPECT_EQ(result, "http://127.0.0.1:8080/feed");
    settingsFileRoutine(path, "General", "refresh", "10", kRead, result);
    EXPECT_EQ(result, "2");
    settingsFileRoutine(path, "General", "Audio", "", kRead, result);
    settingsFileRoutine(path, "General", "password", "", kRead, result);
    EXPECT_EQ(readBytes(path), utf16File(Form::Utf16LittleEndian,
                                         u"[General]\r\npassword=\r\nAudio=\r\n"
                                         u"dataurl=http://127.0.0.1:8080/feed\r\nrefresh=2\r\n"));
}

// The UTF-8 file with a mark is taken byte for byte after the mark, as the
// 8-bit file is: bytes that are not UTF-8 pass unchanged both ways.
TEST(Utf8FileWithMark, BytesAfterTheMarkAreKeptAsTheyAre) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    EXPECT_EQ(
        call(path, "\xEF\xBB\xBF[General]\nx=\xFF\xED\xA0\x80\n", "Audio", "\xFE.wav", kWrite),
        kUntouched);
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[General]\r\nAudio=\xFE.wav\r\nx=\xFF\xED\xA0\x80\r\n");
    EXPECT_EQ(call(path, readBytes(path), "Audio", "", kRead), "\xFE.wav");
}

// Only the file's first bytes can be a mark; further on they are bytes of a line.
TEST(EightBitFile, MarkAfterTheStartIsPartOfItsLine) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    EXPECT_EQ(call(path, "\r\n\xEF\xBB\xBF[General]\r\nrefresh=5\r\n", "refresh", "10", kRead),
              "10");
    EXPECT_EQ(readBytes(path),
              "\r\n\xEF\xBB\xBF[General]\r\nrefresh=5\r\n[General]\r\nrefresh=10\r\n");
    EXPECT_EQ(call(path, "; \xFF\xFE\r\n[General]\r\n", "refresh", "10", kRead), "10");
    EXPECT_EQ(readBytes(path), "; \xFF\xFE\r\n[General]\r\nrefresh=10\r\n");
}

}  // namespace
