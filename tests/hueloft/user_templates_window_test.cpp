// The user's templates in the window: the copy format drop-down and Save / Export, with a
// workspace folder that holds templates that read and one that does not.
#include "model/storage.h"
#include "model/user_templates.h"
#include "workbench_fixture.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTest>

namespace {

const QByteArray NAMES_TEMPLATE =
    "Hueloft template: Color names (*.names)\n"
    "# {{name}}\n"
    "{{#colors}}{{nn}} {{hex}} {{color_name}}{{^last}},{{/last}}\n{{/colors}}";
const QByteArray LIST_TEMPLATE = "Hueloft template: Plain list (*.list)\n{{#colors}}{{hex_lower}}\n{{/colors}}";
// The section is never closed.
const QByteArray BROKEN_TEMPLATE = "Hueloft template: Broken (*.broken)\n{{#colors}}{{hex}}\n";

class UserTemplatesTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("templates"));
        put(QStringLiteral("names 10.template"), NAMES_TEMPLATE);
        put(QStringLiteral("broken.template"), BROKEN_TEMPLATE);
        put(QStringLiteral("list 9.template"), LIST_TEMPLATE);
        put(QStringLiteral("notes.txt"), LIST_TEMPLATE);  // not a template file
        set_colors(*hueloft, {{255, 0, 0}, {0, 0, 255}});
        hueloft->set_name(QStringLiteral("  Flags  "));
    }

    QString templates() const { return model::templates_folder(state_file()); }
    void put(const QString &file, const QByteArray &bytes) { write_bytes(QDir(templates()).filePath(file), bytes); }

    // The drop-down's entries, as the user sees them when it opens.
    QStringList opened_entries()
    {
        QComboBox *combo = ui().format_combo();
        combo->showPopup();
        combo->hidePopup();
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }

    bool enabled(int index) const
    {
        auto *items = qobject_cast<QStandardItemModel *>(ui().format_combo()->model());
        return items && items->item(index)->isEnabled();
    }
};

TEST_F(UserTemplatesTest, copyDropDown_listsTemplatesAfterTheBuiltInEntries_brokenOnesDisabledWithTheirReason)
{
    QComboBox *combo = ui().format_combo();
    const int builtin = combo->count();  // counted here: the built-in entries may grow
    const QStringList entries = opened_entries();
    ASSERT_EQ(entries.size(), builtin + 3);
    EXPECT_EQ(entries.mid(builtin), (QStringList{"broken.template", "Plain list", "Color names"}));
    EXPECT_FALSE(enabled(builtin));
    const QString reason = combo->itemData(builtin, Qt::ToolTipRole).toString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(reason, model::read_user_templates(templates()).front().error);
    EXPECT_TRUE(enabled(builtin + 1));
    EXPECT_TRUE(enabled(builtin + 2));

    // Opening again lists them once, not twice; a template added meanwhile shows up, one
    // removed goes, and the chosen one stays chosen.
    combo->setCurrentIndex(builtin + 2);
    EXPECT_EQ(hueloft->format_var, "Color names");
    put(QStringLiteral("added.template"), LIST_TEMPLATE);
    ASSERT_TRUE(QFile::remove(QDir(templates()).filePath("list 9.template")));
    EXPECT_EQ(opened_entries().mid(builtin), (QStringList{"Plain list", "broken.template", "Color names"}));
    EXPECT_EQ(combo->currentText(), "Color names");
    EXPECT_EQ(hueloft->format_var, "Color names");

    // A chosen template that no longer reads gives way to the first entry.
    put(QStringLiteral("names 10.template"), BROKEN_TEMPLATE);
    const QStringList now = opened_entries();
    EXPECT_EQ(now.mid(builtin), (QStringList{"Plain list", "broken.template", "names 10.template"}));
    EXPECT_FALSE(enabled(builtin + 2));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(hueloft->format_var, combo->itemText(0));

    // The keyboard passes over the disabled entries.
    combo->setCurrentIndex(builtin);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), builtin) << "nothing to choose after the last usable entry";

    // A workspace folder without templates lists none.
    ASSERT_TRUE(QDir(templates()).removeRecursively());
    EXPECT_EQ(opened_entries().size(), builtin);
}

TEST_F(UserTemplatesTest, copyPalette_rendersThePaletteThroughTheChosenTemplate)
{
    QComboBox *combo = ui().format_combo();
    const int builtin = combo->count();
    opened_entries();
    combo->setCurrentIndex(builtin + 2);
    hueloft->copy_palette();
    EXPECT_EQ(clip->content, QStringLiteral("# Flags\n01 #FF0000 red,\n02 #0000FF blue\n"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied 2 colors as Color names."));

    // The built-in forms copy as before.
    combo->setCurrentIndex(0);
    hueloft->copy_palette();
    EXPECT_EQ(clip->content, colors::palette_text(hueloft->colors(), combo->itemText(0)));

    // The chosen template is read again for each copy, so an edit shows at once; one that
    // no longer reads, or went, says so and copies nothing.
    combo->setCurrentIndex(builtin + 1);
    put(QStringLiteral("list 9.template"), "Hueloft template: Plain list (*.list)\n{{#colors}}{{hex}};{{/colors}}");
    hueloft->copy_palette();
    EXPECT_EQ(clip->content, QStringLiteral("#FF0000;#0000FF;"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied 2 colors as Plain list."));
    put(QStringLiteral("list 9.template"), BROKEN_TEMPLATE);
    hueloft->copy_palette();
    EXPECT_EQ(clip->content, QStringLiteral("#FF0000;#0000FF;"));
    EXPECT_EQ(hueloft->status(), QStringLiteral("Could not use the template “list 9.template”: ")
                                     + model::read_user_templates(templates()).at(1).error);
    ASSERT_TRUE(QFile::remove(QDir(templates()).filePath("list 9.template")));
    hueloft->copy_palette();
    EXPECT_EQ(clip->content, QStringLiteral("#FF0000;#0000FF;"));
    EXPECT_TRUE(hueloft->status().startsWith(QStringLiteral("Could not use the template “list 9.template”: ")))
        << hueloft->status().toStdString();
}

TEST_F(UserTemplatesTest, saveExport_offersTheTemplatesThatRead_andWritesTheirRendering)
{
    dialogs->paths = {dir.filePath("out")};
    hueloft->export_json();
    ASSERT_EQ(dialogs->requests.size(), 1u);
    const std::vector<FileFilter> &filters = dialogs->requests[0].filters;
    ASSERT_GE(filters.size(), 3u);
    const size_t count = filters.size();
    EXPECT_EQ(filters[0].label, "Hueloft palette");
    // The templates that read, in name order, after every built-in format; the broken one has no filter.
    EXPECT_EQ(filters[count - 2].label, "Plain list");
    EXPECT_EQ(filters[count - 2].pattern, "*.list");
    EXPECT_EQ(filters[count - 1].label, "Color names");
    EXPECT_EQ(filters[count - 1].pattern, "*.names");
    for (const FileFilter &filter : filters)
        EXPECT_NE(filter.pattern, "*.broken");

    // A name without a suffix gets the chosen template's.
    dialogs->paths = {dir.filePath("flags")};
    dialogs->chosen_filters = {int(count - 1)};
    hueloft->export_json();
    const QString written = dir.filePath("flags.names");
    EXPECT_EQ(hueloft->status(), "Exported " + written);
    EXPECT_EQ(QString::fromUtf8(read_bytes(written)).replace("\r\n", "\n"),
              QStringLiteral("# Flags\n01 #FF0000 red,\n02 #0000FF blue\n"));

    // A typed suffix that names a template decides, whatever filter was chosen.
    dialogs->paths = {dir.filePath("flags.list")};
    dialogs->chosen_filters = {0};
    hueloft->export_json();
    EXPECT_EQ(QString::fromUtf8(read_bytes(dir.filePath("flags.list"))).replace("\r\n", "\n"),
              QStringLiteral("#ff0000\n#0000ff\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("flags.list.json")));

    // A template changed while the program runs is read again when the dialog opens.
    put(QStringLiteral("list 9.template"), "Hueloft template: Upper list (*.list)\n{{#colors}}{{hex}};{{/colors}}");
    dialogs->paths = {dir.filePath("again.list")};
    hueloft->export_json();
    EXPECT_EQ(dialogs->requests.back().filters[count - 2].label, "Upper list");
    EXPECT_EQ(QString::fromUtf8(read_bytes(dir.filePath("again.list"))), QStringLiteral("#FF0000;#0000FF;"));
}

}  // namespace
