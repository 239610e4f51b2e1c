/*
 * Supplies the Qt model and views behind the list control. ListModel holds the rows (texts, image,
 * state, data) and the column headings in vectors that the widget edits directly. It tells Qt
 * about row changes through begin/end calls, except while frozen: then edits go unreported, and
 * the single reset opened by freezing covers them all when it thaws. makeListView builds either an
 * icon view with a label-wrapping delegate or a report table, chosen from the style's type bits.
 * showSelection and showSortMarks then adjust an existing view's highlight colours and header
 * arrow.
 */
#include "ui/framework/listmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>

namespace hostui {

// The model is a flat list: any valid parent has no rows.
int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(items.size()); }

int ListModel::columnCount(const QModelIndex& parent) const {
    // At least one column is reported before any heading exists, so labels show before the first
    // InsertColumn. That first call names this column instead of adding one.
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(columns.size()));
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty variant, which covers a view asking during a change.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ListItem& item = items[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole: return column < item.texts.size() ? item.texts[column] : QString();
        case Qt::DecorationRole: {
            // Pictures appear only in column 0, and only once an image store is set.
            if (column != 0 || !images) return {};
            // A callback row calls askImage every time the view asks for its decoration; the
            // widget answers through LVN_GETDISPINFO. An index outside the store, including -1,
            // draws no picture.
            const int image = item.imageCallback && askImage ? askImage(index.row()) : item.image;
            if (image >= 0 && image < images->count()) return images->pixmap(image);
            return {};
        }
        case Qt::TextAlignmentRole:
            // In icon mode the label sits centred under the picture; in report mode it is
            // left-aligned and vertically centred.
            return iconMode ? QVariant(Qt::AlignHCenter | Qt::AlignTop) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Only horizontal display text is given. A section past the headings shows empty, which covers
    // the one column that exists before any heading.
    return section >= 0 && section < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(section)] : QString();
}

// The caller keeps index within 0..items.size(). While frozen, the row changes without notice; the
// reset opened in setFrozen(true) covers it.
void ListModel::insertItem(int index, ListItem item) {
    if (m_frozen) {
        items.insert(items.begin() + index, std::move(item));
        return;
    }
    beginInsertRows({}, index, index);
    items.insert(items.begin() + index, std::move(item));
    endInsertRows();
}

// The caller checks that index names an existing row.
void ListModel::removeItem(int index) {
    if (m_frozen) {
        items.erase(items.begin() + index);
        return;
    }
    beginRemoveRows({}, index, index);
    items.erase(items.begin() + index);
    endRemoveRows();
}

// One reset tells the view about all the removed rows at once.
void ListModel::removeAll() {
    if (m_frozen) {
        items.clear();
        return;
    }
    beginResetModel();
    items.clear();
    endResetModel();
}

// Freezing opens a model reset and thawing closes it, so any number of changes in between reach
// views as one reset. A call that repeats the current value does nothing, which keeps begin and
// end paired.
void ListModel::setFrozen(bool frozen) {
    if (frozen == m_frozen) return;
    if (frozen) beginResetModel();
    m_frozen = frozen;
    if (!frozen) endResetModel();
}

void ListModel::itemsChanged(int first, int last) {
    // Covers every column of the rows first..last. An empty range (first > last) sends nothing.
    if (first <= last) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void ListModel::insertColumn(int index, const QString& heading) {
    // The first heading names the column that always exists; later ones add columns.
    if (columns.empty()) {
        columns.push_back(heading);
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return;
    }
    // After the first heading, index is the new column's position, and columns from there on shift
    // right.
    beginInsertColumns({}, index, index);
    columns.insert(columns.begin() + index, heading);
    endInsertColumns();
}

void ListModel::setImages(std::shared_ptr<ImageStore> store) {
    // A reset, because every row's picture may change with the store.
    beginResetModel();
    images = std::move(store);
    endResetModel();
}

// --- the view's looks ---

namespace {

// Masks the style's view-type bits. Only the value LVS_ICON gives icon mode; every other type
// gives a report table.
constexpr DWORD kTypeMask = 0x3;

// A 76 by 66 cell holds a 32-pixel picture, a 4-pixel gap, and up to two label lines in the rest.
constexpr int kIconSide = 32, kLabelLines = 2, kCellWidth = 76, kCellHeight = 66;

// An icon's label under it on up to two lines, broken between words where it can and
// anywhere where it must (block names are often one long word), the second line cut
// with an ellipsis only when even two lines cannot hold the name.
class IconLabelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the cell with its text removed, which gives the picture and cell background;
    // the label is then drawn here. When selected, the highlight band covers only the label text,
    // as wide as its widest line plus 4 pixels.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem picture(option);
        initStyleOption(&picture, index);
        const QString label = picture.text;
        picture.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &picture, painter, view);
        // Example: for a cell rect (0, 0, 76, 66), bottom() is 65. The label area is left 1, top
        // 36, width 74, height 65 - 32 - 4 = 29.
        const QRect area(option.rect.left() + 1, option.rect.top() + kIconSide + 4, option.rect.width() - 2,
                         option.rect.bottom() - option.rect.top() - kIconSide - 4);
        const std::vector<QString> lines = labelLines(label, option.font, area.width());
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const int lineHeight = option.fontMetrics.height();
        painter->save();
        if (selected) {
            int widest = 0;
            for (const QString& line : lines) widest = std::max(widest, option.fontMetrics.horizontalAdvance(line));
            const QRect band(area.center().x() - widest / 2 - 2, area.top(), widest + 4,
                             lineHeight * static_cast<int>(lines.size()) + 1);
            painter->fillRect(band, option.palette.brush(QPalette::Highlight));
        }
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QRect line(area.left(), area.top() + lineHeight * static_cast<int>(i), area.width(), lineHeight);
            painter->drawText(line, Qt::AlignHCenter | Qt::AlignTop, lines[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // A fixed size, equal to the view's grid size, so every cell is laid out alike.
        return {kCellWidth, kCellHeight};
    }

private:
    // The first line is the laid-out text, trimmed of spaces at the break. The second line is
    // everything from its start, elided to the width, so a name needing three lines ends in an
    // ellipsis on the second. Lines are created only until two exist.
    static std::vector<QString> labelLines(const QString& text, const QFont& font, int width) {
        const QFontMetrics metrics(font);
        QTextLayout layout(text, font);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrapping);
        std::vector<QString> lines;
        layout.beginLayout();
        while (static_cast<int>(lines.size()) < kLabelLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set before the next createLine, because it decides where this line
            // ends.
            line.setLineWidth(width);
            const bool last = static_cast<int>(lines.size()) == kLabelLines - 1;
            const QString rest = text.mid(line.textStart());
            lines.push_back(last ? metrics.elidedText(rest, Qt::ElideRight, width)
                                 : text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines;
    }
};

// Static movement keeps items from being dragged around, and Adjust lays them out again when the
// view resizes. Left-to-right flow with wrapping fills a row of cells and then goes down.
QAbstractItemView* makeIconView(QWidget* parent) {
    auto* list = new QListView(parent);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setGridSize(QSize(kCellWidth, kCellHeight));
    list->setItemDelegate(new IconLabelDelegate(list));
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    return list;
}

// Selection covers whole rows. The grid stays off until LVS_EX_GRIDLINES turns it on, and the
// header is hidden for LVS_NOCOLUMNHEADER. parent must not be null, since its font sets the row
// height: font height plus 4.
QAbstractItemView* makeReportView(QWidget* parent, DWORD style) {
    auto* table = new QTableView(parent);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setVisible((style & LVS_NOCOLUMNHEADER) == 0);
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(parent->font()).height() + 4);
    return table;
}

}  // namespace

QAbstractItemView* makeListView(QWidget* parent, DWORD style, ListModel& model) {
    // iconMode is set before the view exists, so data() gives the right alignment from the first
    // paint.
    model.iconMode = (style & kTypeMask) == LVS_ICON;
    QAbstractItemView* view = model.iconMode ? makeIconView(parent) : makeReportView(parent, style);
    view->setModel(&model);
    view->setTabKeyNavigation(false);
    // Users cannot select or edit through Qt. The widget drives selection through the selection
    // model from the row states, and label editing through its own box.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return view;
}

// Hiding leaves the selection intact and paints the highlight in the base and text colours, so
// selected rows look plain. The disabled group is untouched. The palette is set only when it
// differs.
void showSelection(QAbstractItemView& view, bool shown) {
    QPalette palette = QApplication::palette(&view);
    if (!shown)
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
            palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
        }
    if (view.palette() != palette) view.setPalette(palette);
}

void showSortMarks(QAbstractItemView& view, const std::vector<int>& marks) {
    auto* table = qobject_cast<QTableView*>(&view);
    if (!table) return;
    int shown = -1;
    // Only one arrow can show: the last column with a non-zero mark. Example: marks {1, 0, -1}
    // show column 2 with AscendingOrder.
    for (std::size_t c = 0; c < marks.size(); ++c)
        if (marks[c] != 0) shown = static_cast<int>(c);
    QHeaderView* header = table->horizontalHeader();
    header->setSortIndicatorShown(shown >= 0);
    // Qt draws its ascending order as a downward arrow; the platform's up mark points up.
    if (shown >= 0)
        header->setSortIndicator(shown, marks[static_cast<std::size_t>(shown)] > 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace hostui
