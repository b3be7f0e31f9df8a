// The library panel: the palettes of the library as a list (a row of swatches, the name and
// the number of colors of each), a search field, the "Near this color" filter and the
// library's buttons. It shows and filters; the workbench acts on its requests.
#pragma once

#include "model/library.h"

#include <QAbstractListModel>
#include <QFrame>

#include <optional>

class QLineEdit;
class QListView;
class QPushButton;

// The library's palettes as the list shows them: only those the filters keep.
class LibraryListModel final : public QAbstractListModel {
public:
    explicit LibraryListModel(const model::Library *library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Applies the filters to the library's entries as they are now.
    void refresh(const QString &search, std::optional<colors::Rgb> near);
    // The library entry a row shows, or null.
    const model::LibraryEntry *entry(int row) const;
    int row_of(const QString &file) const;  // -1 when the filters leave it out

    static constexpr int FileRole = Qt::UserRole;

private:
    const model::Library *library;
    std::vector<int> rows;  // positions in the library's entries
};

class LibraryPanel final : public QFrame {
    Q_OBJECT

public:
    explicit LibraryPanel(const model::Library *library, QWidget *parent = nullptr);

    // The current color, for "Near this color"; refilters only while that filter is on.
    void set_current_color(const colors::Rgb &color);
    // The list again from the library (after it changed).
    void refresh();
    // The file of the list's current row, or nothing.
    QString current_file() const;
    void set_current_file(const QString &file);
    // The file of the row before or after the active palette's, in list order; empty at an end.
    QString neighbour_of_active(int step) const;

    QListView *list() const { return list_; }
    QLineEdit *search() const { return search_; }
    QPushButton *near_toggle() const { return near_; }
    QPushButton *add_button() const { return add_; }

signals:
    void switch_requested(const QString &file);
    void new_requested();
    void duplicate_requested(const QString &file);
    void delete_requested(const QString &file);
    void add_requested();
    void add_files_requested();
    void export_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const model::Library *library;
    LibraryListModel *rows;
    QLineEdit *search_;
    QPushButton *near_;
    QPushButton *new_, *duplicate_, *delete_, *add_, *add_files_, *export_;
    QListView *list_;
    colors::Rgb current{139, 232, 216};
};
