/*
 * Runs the settings routine on small files and compares both the string it hands back and the
 * exact bytes it leaves on disk. Each table row holds the bytes before, the arguments of one call
 * and the outcome expected after it; one parameterized test puts the row's file in place, makes
 * the call and checks. Reads expected to leave the bytes alone must also leave the inode and the
 * time stamp alone. The last test instead chains several reads on one path, because there the file
 * left by one call is the input of the next.
 */
#include "util/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "util/tests/routine_modes.h"

namespace {

using testsupport::kRead;
using testsupport::kWrite;
using testsupport::kUntouched;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;
using util::settingsFileRoutine;


// Called while the case table is built, which GoogleTest does before it runs a test body. The
// fixture must therefore be in place even when a filter selects only other cases.
std::string fixture(const std::string& name) {
    return readBytes(std::string(UTIL_TEST_FIXTURES) + "/" + name);
}

// One call and its outcome. The initializers in the table are positional, so a new field or a
// changed order affects each row.
struct RoutineCase {
    std::string name;
    // An empty string is a different case from nullopt: the file then exists with no bytes in it.
    std::optional<std::string> before;  // nullopt: no file at the path
    std::string section;
    std::string key;
    std::string value;
    unsigned char mode;
    // Write rows expect kUntouched here, the text the test puts into the result before the call.
    std::string expectedResult;
    // The whole file, line breaks included. A read row whose bytes here equal those before also
    // gets the check that nothing was written.
    std::string after;
};

// GoogleTest finds this operator through the type's namespace and prints the row's name; without
// it a failure would show the struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const RoutineCase& c) {
    return out << c.name;
}

std::vector<RoutineCase> routineCases() {
    // Three spaces count as blank and give the default, while a run this long is expected back as
    // a value. The same string builds the file and both expectations, so one space lost or added
    // fails the case.
    const std::string spaces251(251, ' ');
    // The strings are taken up to their first zero byte, and a hex escape swallows each hex digit
    // that follows it, so "\xC9T" works only because T is not one. As an example of a row,
    // "a\rb\r\r\n[General]\nx\r\n" splits into a, b, an empty line, the header and x, since CR LF
    // together is one break; the missing key then goes between the header and x.
    return {
        // Creating the file and the section.
        {"MissingFileReadAddsHeaderAndDefault", std::nullopt, "General", "refresh", "10", kRead,
         "10", "[General]\r\nrefresh=10\r\n"},
        {"MissingFileWrite", std::nullopt, "General", "Audio", "a.wav", kWrite, kUntouched,
         "[General]\r\nAudio=a.wav\r\n"},
        {"EmptyFileReadAddsHeaderAndDefault", "", "General", "refresh", "10", kRead, "10",
         "[General]\r\nrefresh=10\r\n"},
        {"FileOfOneBreakIsOneEmptyLine", "\r\n", "General", "refresh", "10", kRead, "10",
         "\r\n[General]\r\nrefresh=10\r\n"},

        // Reading a present key: the value as it stands, blank means default, no rewrite.
        {"PresentKeyIsReadAndFileKept", "[General]\r\nrefresh=25\r\n", "General", "refresh", "10",
         kRead, "25", "[General]\r\nrefresh=25\r\n"},
        {"EmptyValueGivesDefaultAndStays", "[General]\r\nrefresh=\r\n", "General", "refresh", "10",
         kRead, "10", "[General]\r\nrefresh=\r\n"},
        {"ThreeSpacesGiveDefaultAndStay", "[General]\r\nrefresh=   \r\n", "General", "refresh",
         "10", kRead, "10", "[General]\r\nrefresh=   \r\n"},
        {"ValueOf251SpacesIsNotBlank", "[General]\r\nrefresh=" + spaces251 + "\r\n", "General",
         "refresh", "10", kRead, spaces251, "[General]\r\nrefresh=" + spaces251 + "\r\n"},
        {"TabValueIsNotBlank", "[General]\r\nrefresh=\t\r\n", "General", "refresh", "10", kRead,
         "\t", "[General]\r\nrefresh=\t\r\n"},
        {"SpacesAroundValueAreKept", "[General]\r\nrefresh=  7 \r\n", "General", "refresh", "10",
         kRead, "  7 ", "[General]\r\nrefresh=  7 \r\n"},
        {"ValueAfterFirstEqualsSignKeepsTheRest", "[General]\r\nrefresh==5\r\n", "General",
         "refresh", "10", kRead, "=5", "[General]\r\nrefresh==5\r\n"},
        {"EmptyLineInsideBodyIsSkipped", "[General]\r\n\r\nrefresh=5\r\n", "General", "refresh",
         "10", kRead, "5", "[General]\r\n\r\nrefresh=5\r\n"},

        // Matching headers and entries.
        {"KeyAndSectionIgnoreLetterCase", "[general]\r\nDataURL=x\r\n", "General", "dataurl", "d",
         kRead, "x", "[general]\r\nDataURL=x\r\n"},
        {"HeaderMayContinueAfterBracket", "[General]xyz\r\nrefresh=5\r\n", "General", "refresh",
         "10", kRead, "5", "[General]xyz\r\nrefresh=5\r\n"},
        {"NearMissHeadersAreNotHeaders",
         "[Generalx]\r\nrefresh=1\r\n[General\r\nrefresh=2\r\n [General]\r\nrefresh=3\r\n"
         "{General}\r\nrefresh=4\r\n",
         "General", "refresh", "10", kRead, "10",
         "[Generalx]\r\nrefresh=1\r\n[General\r\nrefresh=2\r\n [General]\r\nrefresh=3\r\n"
         "{General}\r\nrefresh=4\r\n[General]\r\nrefresh=10\r\n"},
        {"SectionNameIsNotAPrefixMatch", "[General]\r\nrefresh=5\r\n", "Gen", "refresh", "10",
         kRead, "10", "[General]\r\nrefresh=5\r\n[Gen]\r\nrefresh=10\r\n"},
        {"SpacesAroundEqualsIsNotAnEntry", "[General]\r\ndataurl = y\r\n", "General", "dataurl",
         "d", kRead, "d", "[General]\r\ndataurl=d\r\ndataurl = y\r\n"},
        {"SpaceBeforeKeyIsNotAnEntry", "[General]\r\n refresh=5\r\n", "General", "refresh", "10",
         kRead, "10", "[General]\r\nrefresh=10\r\n refresh=5\r\n"},
        {"LongerKeyIsNotAnEntry", "[General]\r\nrefreshrate=3\r\n", "General", "refresh", "10",
         kRead, "10", "[General]\r\nrefresh=10\r\nrefreshrate=3\r\n"},
        {"BytesOutsideAsciiLettersMatchExactly", "[General]\r\n\xC9T\xC9=1\r\n", "General",
         "\xE9t\xE9", "d", kRead, "d", "[General]\r\n\xE9t\xE9=d\r\n\xC9T\xC9=1\r\n"},
        {"AsciiLettersFoldBesideOtherBytes", "[General]\r\n\xC9T\xC9=1\r\n", "General", "\xC9t\xC9",
         "d", kRead, "1", "[General]\r\n\xC9T\xC9=1\r\n"},

        // Where the section body ends, and duplicates.
        {"AnyBracketLineEndsTheBody", "[General]\r\n[comment\r\nrefresh=5\r\n", "General",
         "refresh", "10", kRead, "10", "[General]\r\nrefresh=10\r\n[comment\r\nrefresh=5\r\n"},
        {"KeyOfOtherSectionIsNotFound", "[Other]\r\nrefresh=5\r\n[General]\r\nAudio=a\r\n",
         "General", "refresh", "10", kRead, "10",
         "[Other]\r\nrefresh=5\r\n[General]\r\nrefresh=10\r\nAudio=a\r\n"},
        {"KeyBeforeAnyHeaderIsNotFound", "refresh=5\r\n[General]\r\n", "General", "refresh", "10",
         kRead, "10", "refresh=5\r\n[General]\r\nrefresh=10\r\n"},
        {"KeyInSecondBlockIsNotFound", "[General]\r\nAudio=a\r\n[General]\r\nrefresh=5\r\n",
         "General", "refresh", "10", kRead, "10",
         "[General]\r\nrefresh=10\r\nAudio=a\r\n[General]\r\nrefresh=5\r\n"},
        {"FirstDuplicateEntryIsRead", "[General]\r\nrefresh=1\r\nrefresh=2\r\n", "General",
         "refresh", "10", kRead, "1", "[General]\r\nrefresh=1\r\nrefresh=2\r\n"},
        {"FirstDuplicateEntryIsWritten", "[General]\r\nrefresh=1\r\nrefresh=2\r\n", "General",
         "refresh", "3", kWrite, kUntouched, "[General]\r\nrefresh=3\r\nrefresh=2\r\n"},

        // Writing.
        {"WriteReplacesInPlaceInCallersCase",
         "[General]\r\nrefresh=10\r\nAUDIO=old.wav\r\ndataurl=u\r\n", "General", "Audio", "new.wav",
         kWrite, kUntouched, "[General]\r\nrefresh=10\r\nAudio=new.wav\r\ndataurl=u\r\n"},
        {"WriteOfShorterValueLeavesNoTail", "[General]\r\nAudio=a-rather-long-file-name.wav\r\n",
         "General", "Audio", "b.wav", kWrite, kUntouched, "[General]\r\nAudio=b.wav\r\n"},
        {"WriteOfMissingKeyGoesRightAfterHeader", "[General]\r\nrefresh=10\r\n", "General", "Audio",
         "a", kWrite, kUntouched, "[General]\r\nAudio=a\r\nrefresh=10\r\n"},
        {"WriteWithoutSectionAppendsAndEndsLastLine", "[Other]\r\nx=1", "General", "Audio", "a",
         kWrite, kUntouched, "[Other]\r\nx=1\r\n[General]\r\nAudio=a\r\n"},
        {"AnyModeButOneWrites", "[General]\r\nrefresh=10\r\n", "General", "refresh", "20", 255,
         kUntouched, "[General]\r\nrefresh=20\r\n"},

        // Line breaks: all three kinds read, CR LF written, even for an unchanged value.
        {"LfFileReadLeavesBytesAlone", "[General]\nrefresh=5\n", "General", "refresh", "10", kRead,
         "5", "[General]\nrefresh=5\n"},
        {"LfFileWriteOfSameValueConvertsBreaks", "; note\n\n[General]\nrefresh=5\n", "General",
         "refresh", "5", kWrite, kUntouched, "; note\r\n\r\n[General]\r\nrefresh=5\r\n"},
        {"LoneCrAndMixedBreaks", "a\rb\r\r\n[General]\nx\r\n", "General", "refresh", "10", kRead,
         "10", "a\r\nb\r\n\r\n[General]\r\nrefresh=10\r\nx\r\n"},
        {"LfThenCrIsTwoBreaks", "[General]\n\rx", "General", "refresh", "10", kRead, "10",
         "[General]\r\nrefresh=10\r\n\r\nx\r\n"},

        // A file edited by hand on a Unix system: LF breaks, comment, small-letter header,
        // a near-miss entry, another section and no break after the last line.
        {"HandEditedFileIsReadUnchanged", fixture("hand_edited_lf.ini"), "General", "dataurl", "d",
         kRead, "http://127.0.0.1/feed", fixture("hand_edited_lf.ini")},
        {"HandEditedFileWriteKeepsEveryOtherLine", fixture("hand_edited_lf.ini"), "General",
         "Audio", "b.wav", kWrite, kUntouched,
         "# written by hand on a Linux box\r\n[general]\r\nAudio=b.wav\r\n"
         "DataURL=http://127.0.0.1/feed\r\nrefresh =5\r\n\r\n[Other]\r\nAudio=other.wav\r\n"},
    };
}

class SettingsFileRoutine : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(SettingsFileRoutine, GivesResultAndFileBytes) {
    const RoutineCase& c = GetParam();
    // Each row has its own directory, so the check of its entries can demand exactly one name.
    TempDir dir;
    const std::string path = dir.file("settings.ini");

    // Stays zeroed when the row has no file; the condition before the comparison below keeps it
    // from being used then.
    struct stat original {};
    if (c.before) {
        writeBytes(path, *c.before);
        // An old time stamp shows whether the call touched the file at all.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        // The second entry is the modification time. With a current stamp, a rewrite within the
        // same second would leave tv_sec equal and go unnoticed.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        // Must follow the change of the time stamp, or the recorded time would be that of the
        // write above.
        ASSERT_EQ(::stat(path.c_str(), &original), 0);
    }

    // Seeded so that a write which assigns the result shows up as a difference.
    std::string result = kUntouched;
    settingsFileRoutine(path, c.section, c.key, c.value, c.mode, result);

    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(readBytes(path), c.after);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"settings.ini"}) << "temporary file left over";
    // The optional is tested before it is dereferenced. Writes are left out because they may
    // rewrite equal content, and reads that add a key because their bytes differ.
    if (c.mode == kRead && c.before && *c.before == c.after) {
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        // The inode shows a new file renamed over the old one; the time stamp below shows a write
        // in place.
        EXPECT_EQ(now.st_ino, original.st_ino) << "a read that found its key replaced the file";
        EXPECT_EQ(now.st_mtim.tv_sec, original.st_mtim.tv_sec)
            << "a read that found its key wrote the file";
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores, or GoogleTest stops at registration.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileRoutine, ::testing::ValuesIn(routineCases()),
                         [](const auto& info) { return info.param.name; });

// The first reads of a new installation insert each key right after the header,
// so the keys end up in the reverse order of their reading.
TEST(SettingsFileRoutineSequence, FirstReadsOnMissingFileBuildFiveLines) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    std::string result;
    // Creates the file as the header and "dataurl=". The next read puts "refresh=10" between those
    // two lines, pushing dataurl down.
    settingsFileRoutine(path, "General", "dataurl", "", kRead, result);
    settingsFileRoutine(path, "General", "refresh", "10", kRead, result);
    EXPECT_EQ(result, "10");
    settingsFileRoutine(path, "General", "Audio", "", kRead, result);
    settingsFileRoutine(path, "General", "password", "", kRead, result);
    // The result still held "10" after the refresh read, so an empty string here shows that an
    // empty default is assigned too.
    EXPECT_EQ(result, "");
    EXPECT_EQ(readBytes(path), "[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n");
}

}  // namespace
