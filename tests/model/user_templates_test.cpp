// The user's templates folder: every template file listed in name order, those that do not
// read kept with their reason.
#include "model/user_templates.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace model;

namespace {

// Tests the user templates helpers. templates_folder derives the folder from the library file's
// path. read_user_templates lists the folder's .template files sorted by name and keeps unreadable
// ones with an error instead of dropping them. put writes a fixture file; its ASSERT ends only
// put, so the test records the failure and goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The result is a templates folder beside the given file: the file name is dropped and templates
// takes its place.
TEST(UserTemplates, theFolderIsBesideTheLibrary)
{
    EXPECT_EQ(templates_folder("/home/u/Quorvane/Hueloft/workspace.json"),
              QStringLiteral("/home/u/Quorvane/Hueloft/templates"));
}

TEST(UserTemplates, listedInNameOrder_withTheReasonOfThoseThatDoNotRead)
{
    QTemporaryDir dir;
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(read_user_templates(dir.filePath("templates")).empty());
    QDir(dir.path()).mkdir("templates");
    const QString folder = dir.filePath("templates");
    // These two check the order. Nine comes before Ten, so the sort compares the numbers inside
    // names rather than plain characters, where "10" would sort first.
    put(folder + "/tokens 10.template", "Hueloft template: Ten (*.ten)\n{{#colors}}{{hex}}\n{{/colors}}");
    put(folder + "/tokens 9.template", "Hueloft template: Nine (*.nine)\n{{#colors}}{{hex}}\n{{/colors}}");
    put(folder + "/broken.template", "Hueloft template: Broken (*.b)\n{{#colors}}{{hex}}\n");
    // Only the .template suffix counts, so four of the five files are listed.
    put(folder + "/notes.txt", "not a template");
    // The header is valid, yet 200 KiB of body makes the template listed but unusable.
    put(folder + "/huge.template", "Hueloft template: Huge (*.h)\n" + QByteArray(200 * 1024, 'x'));

    const std::vector<UserTemplate> templates = read_user_templates(folder);
    ASSERT_EQ(templates.size(), 4u);
    EXPECT_EQ(templates[0].file, QStringLiteral("broken.template"));
    EXPECT_FALSE(templates[0].usable());
    EXPECT_FALSE(templates[0].error.isEmpty());
    EXPECT_EQ(templates[1].file, QStringLiteral("huge.template"));
    EXPECT_FALSE(templates[1].usable());
    EXPECT_EQ(templates[2].format.label, QStringLiteral("Nine"));
    EXPECT_EQ(templates[2].format.suffix, QStringLiteral(".nine"));
    EXPECT_TRUE(templates[2].usable());
    EXPECT_EQ(templates[3].format.label, QStringLiteral("Ten"));
}

}  // namespace
