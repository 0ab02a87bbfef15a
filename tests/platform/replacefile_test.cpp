#include "platform/replacefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "platform/exception.h"
#include "platform/settings.h"
#include "platform/spreadsheet.h"
#include "tests/main/testsupport.h"

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(ReplaceFile, WholeOrNothing) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/data.xml").toStdString();
    const std::string big(4000, 'n');
    test::ExpectFailedWriteKeepsOldFile(path, [&] { EXPECT_FALSE(platform::ReplaceFile(path, big)); });

    // Within the limit the new bytes replace the old ones whole, and the old
    // file's permissions stay.
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(platform::ReplaceFile(path, "new"));
    EXPECT_EQ(Slurp(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A folder that does not exist.
    EXPECT_FALSE(platform::ReplaceFile((dir.path() + "/none/x.xml").toStdString(), "x"));
}

TEST(ReplaceFile, WorkbookKeepsTheOldFile) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/book.xlsx").toStdString();
    platform::TWorkbook book(2);
    for (int r = 1; r <= 400; ++r)
        for (int c = 1; c <= 8; ++c) book.Sheet(1).SetValue({r, c, 1, 1}, "текст " + std::to_string(r * c));
    test::ExpectFailedWriteKeepsOldFile(path, [&] {
        try {
            book.SaveAs(path);
            ADD_FAILURE() << "a workbook past the size limit was reported written";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Невозможно записать файл " + path);
        }
    });
    book.SaveAs(path);
    EXPECT_EQ(Slurp(path).substr(0, 2), "PK");
}

TEST(ReplaceFile, SettingsStoreKeepsTheOldFileAndSays) {
    test::ResetSettings();
    auto& prompts = test::Prompts();
    platform::TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite", true));
    r.WriteString("Padding", std::string(20000, 'p'));  // the store outgrows the limit
    const std::string path = platform::SettingsFilePath();
    test::ExpectFailedWriteKeepsOldFile(path, [&] { r.WriteInteger("AutoRequest", 1); });
    test::Pump();
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Невозможно записать файл настроек " + path});
}
