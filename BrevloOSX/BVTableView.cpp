/*
 * Shows the grid peer's rows in a QTableView, with paintEvent adding backgrounds, range highlights
 * and grid lines around Qt's own drawing of the cells. The columns live in _columns and are read
 * by the model, so changes to them are followed by the model's reload. Mouse and key handlers
 * update Qt's state or _selectedColumn first and then tell the peer through _native, which is
 * tested for null before use. Editing asks the peer for leave, then takes either Qt's inline
 * editor or, for date columns, a calendar menu that blocks until it closes.
 */
#include "BVTableView.h"

#include "BVApp.h"
#include "BVNativeGridWidget.h"
#include "BVTableHeaderView.h"
#include "BVTableModel.h"
#include "BVTextFieldCell.h"
#include "BVView.h"

#include "app/VXApp.h"
#include "runtime/VXDate.h"
#include "widgets/VXFont.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The day serial a date cell holds, when its text is one.
bool daySerialOf(std::string const& text, VXDate& date)
{
    unsigned int serial = 0;
    char const* begin = text.data();
    char const* end = begin + text.size();
    auto const [stop, error] = std::from_chars(begin, end, serial);
    // The whole text has to be digits: "45000" parses, while "45000 ", "12.5", empty text and a
    // number too big for unsigned int are refused. setDate runs last, so date is left alone when
    // parsing fails.
    return !text.empty() && error == std::errc() && stop == end && date.setDate(serial);
}

} // namespace

BVTableView::BVTableView(BVNativeGridWidget* peer, QWidget* parent)
    : QTableView(parent), _native(peer), _model(new BVTableModel(this)), _header(new BVTableHeaderView(this))
{
    setModel(_model);
    setHorizontalHeader(_header);
    setItemDelegate(new BVTextFieldCell(this));
    verticalHeader()->hide();
    // The user cannot resize rows, as paintEvent counts its stripes by one common height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The stripes are painted here, below the cells.
    viewport()->setAutoFillBackground(false);
    // Connected after setModel, which gives the view a new selection model. The lambda reads
    // _native at each signal, so it follows a change of peer.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (BVNativeGridWidget* peer = _native)
            peer->onSelectionChanged();
    });
}

int BVTableView::columnIndex(std::string const& tag) const
{
    for (size_t i = 0; i < _columns.size(); ++i) {
        if (_columns[i].tag == tag)
            return int(i);
    }
    return -1;
}

void BVTableView::addTableColumn(Column const& column, float width)
{
    // The column goes into the list before the reload, as the model counts _columns, and the width
    // is set last because the section has to exist by then.
    _columns.push_back(column);
    _model->reload();
    int const section = int(_columns.size()) - 1;
    _header->columnAdded(section);
    // Rounded to whole pixels between 0 and 100000: 72.6 becomes 73. NaN and infinity give 0.
    setColumnWidth(section, std::isfinite(width) ? int(std::lround(std::clamp(width, 0.0f, 1.0e5f))) : 0);
}

void BVTableView::removeAllColumns()
{
    _columns.clear();
    _header->columnsRemoved();
    _model->reload();
}

void BVTableView::setEmptyMessage(QString const& message)
{
    _emptyMessage = message;
    viewport()->update();
}

void BVTableView::setHeaderVisible(bool visible)
{
    _headerVisible = visible;
    horizontalHeader()->setVisible(visible);
}

void BVTableView::setRowHeight(int height)
{
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(1, height));
}

void BVTableView::setAllowMultipleSelection(bool allow)
{
    setSelectionMode(allow ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void BVTableView::setGridLines(unsigned int mask)
{
    // Value 1 stands for the lines under rows, 2 for those after columns; other bits are dropped,
    // so a mask of 7 is kept as 3.
    _gridLines = mask & 3u;
    viewport()->update();
}

void BVTableView::setShowHighlight(bool show)
{
    _showHighlight = show;
    viewport()->update();
}

void BVTableView::setColors(QColor text, QColor highlightedText, QColor background, QColor alternate, QColor highlight,
                            QColor grid)
{
    _text = text;
    _highlightedText = highlightedText;
    _background = background;
    _alternate = alternate;
    _highlight = highlight;
    _grid = grid;
    viewport()->update();
}

int BVTableView::currentSelectedRow() const
{
    // The current row wins if it is among the selected ones, else the first listed is taken. The
    // result is -1 when no row is selected or the row lies outside _rowCount.
    QModelIndexList const rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    int row = rows.first().row();
    QModelIndex const current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        row = current.row();
    return row >= 0 && unsigned(row) < _rowCount ? row : -1;
}

std::set<unsigned int> BVTableView::selectedRowSet() const
{
    std::set<unsigned int> rows;
    for (QModelIndex const& index : selectionModel()->selectedRows())
        rows.insert(unsigned(index.row()));
    return rows;
}

void BVTableView::selectOnly(int row)
{
    // A row out of range, such as -1, empties the selection but leaves Qt's current index where it
    // was.
    if (row < 0 || row >= _model->rowCount() || _columns.empty()) {
        selectionModel()->clearSelection();
        return;
    }
    QModelIndex const index = _model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void BVTableView::selectSet(std::set<unsigned int> const& rows)
{
    QItemSelection chosen;
    int const count = _model->rowCount();
    if (!_columns.empty()) {
        for (unsigned int row : rows) {
            // Rows past the end are skipped: {2, 5, 40} in a ten-row table selects 2 and 5.
            if (row < unsigned(count))
                chosen.select(_model->index(int(row), 0), _model->index(int(row), int(_columns.size()) - 1));
        }
    }
    // The arrows go on from the current row: it follows the selection.
    int const current = currentIndex().row();
    bool const currentKept = current >= 0 && rows.count(unsigned(current)) != 0;
    // NoUpdate moves the current index without touching the selection, which the select call below
    // then replaces in one step; an empty set therefore clears it.
    if (!currentKept && !chosen.isEmpty())
        selectionModel()->setCurrentIndex(chosen.first().topLeft(), QItemSelectionModel::NoUpdate);
    selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.empty() && *rows.begin() < unsigned(count) && !_columns.empty() && viewport()->height() > 0)
        scrollTo(_model->index(int(*rows.begin()), 0), QAbstractItemView::EnsureVisible);
}

QColor BVTableView::stripeColor(int row) const
{
    if (_showHighlight && row == currentSelectedRow())
        return _highlight;
    if (_showHighlight && row >= 0 && selectionModel()->isRowSelected(row, QModelIndex()))
        return _highlight;
    // Row 0 has the background colour and row 1 the alternate one; stripes past the last row stay
    // plain.
    if (row % 2 == 1 && unsigned(row) < _rowCount)
        return _alternate;
    return _background;
}

void BVTableView::clearRangeHighlights()
{
    // The old batch is kept so that addRangeHighlight can tell new ranges from repeated ones.
    // Calling this twice in a row empties that memory, and the same ranges then count as new.
    _rangesBefore = std::move(_ranges);
    _ranges.clear();
    _rangeShown = false;
    viewport()->update();
}

void BVTableView::addRangeHighlight(unsigned int from, unsigned int to)
{
    std::pair<unsigned int, unsigned int> const range(from, to);
    _ranges.push_back(range);
    viewport()->update();
    // One scroll per batch, to the first range the previous batch lacked: after (2, 4), a batch of
    // (2, 4) and (7, 9) scrolls to row 7. Refreshing with unchanged ranges does not scroll here.
    bool const known = std::find(_rangesBefore.begin(), _rangesBefore.end(), range) != _rangesBefore.end();
    if (_rangeShown || known || from >= unsigned(_model->rowCount()) || _columns.empty())
        return;
    _rangeShown = true;
    scrollTo(_model->index(int(from), 0), QAbstractItemView::PositionAtTop);
}

int BVTableView::rangeHitsOf(int row) const
{
    int hits = 0;
    for (auto const& [from, to] : _ranges) {
        // Both ends count: with (2, 5) and (4, 8), row 4 has two hits and row 8 one.
        if (row >= 0 && unsigned(row) >= from && unsigned(row) <= to)
            ++hits;
    }
    return hits;
}

void BVTableView::paintEvent(QPaintEvent* event)
{
    {
        // This painter's block has to end before QTableView::paintEvent, which opens its own on
        // the same viewport; a widget takes one active painter at a time.
        QPainter painter(viewport());
        QRect const clip = event->rect();
        if (_rowCount == 0) {
            painter.fillRect(clip, _background);
            if (!_emptyMessage.isEmpty()) {
                // Centred across the width, and vertically by the height the text needs.
                QRect const bounds = viewport()->rect();
                QRect const inset = bounds.adjusted(10, 10, -10, -10);
                QRect const needed =
                    painter.fontMetrics().boundingRect(inset, Qt::AlignHCenter | Qt::TextWordWrap, _emptyMessage);
                painter.setPen(_text);
                painter.drawText(QRect(0, (bounds.height() - needed.height()) / 2, bounds.width(), needed.height()),
                                 Qt::AlignHCenter | Qt::TextWordWrap, _emptyMessage);
            }
            return;
        }
        int const pitch = std::max(1, verticalHeader()->defaultSectionSize());
        int const offset = verticalOffset();
        int const selected = currentSelectedRow();
        // Stripes go on below the last row, down to the bottom of the view.
        for (int y = ((clip.top() + offset) / pitch) * pitch; y - offset < clip.bottom() + 1; y += pitch) {
            // Traced with pitch 20, offset 30 and a clip from 0: y starts at 20, the stripe begins
            // at -10 and is cut to the clip, and (20 + 10) / 20 gives row 1.
            int const row = (y + pitch / 2) / pitch;
            QRect const stripe = QRect(clip.left(), y - offset, clip.width(), pitch).intersected(clip);
            painter.fillRect(stripe, stripeColor(row));
            // A row covered by two ranges is filled twice. The row from currentSelectedRow is left
            // out, so its own colour stays visible.
            if (row != selected) {
                for (int hit = rangeHitsOf(row); hit > 0; --hit)
                    painter.fillRect(stripe, rangeHighlightColor());
            }
        }
    }
    QTableView::paintEvent(event);
    if (_gridLines == 0)
        return;
    QPainter lines(viewport());
    lines.setPen(QPen(_grid, 1));
    int const bottom = rowViewportPosition(model()->rowCount() - 1) + rowHeight(model()->rowCount() - 1);
    if (_gridLines & 1u) {
        for (int row = rowAt(event->rect().top()); row >= 0 && row < model()->rowCount(); ++row) {
            // The line takes the last pixel of the row: a row at 40 of height 20 gets it at 59.
            int const y = rowViewportPosition(row) + rowHeight(row) - 1;
            if (y > event->rect().bottom() + rowHeight(row))
                break;
            lines.drawLine(0, y, viewport()->width(), y);
        }
    }
    if (_gridLines & 2u) {
        for (int column = 0; column < model()->columnCount(); ++column) {
            int const x = columnViewportPosition(column) + columnWidth(column) - 1;
            lines.drawLine(x, 0, x, std::max(bottom, viewport()->height()));
        }
    }
}

void BVTableView::cellClicked(QMouseEvent* event)
{
    QModelIndex const index = indexAt(event->position().toPoint());
    BVNativeGridWidget* peer = _native;
    if (!peer || !index.isValid() || size_t(index.column()) >= _columns.size())
        return;
    _selectedColumn = _columns[size_t(index.column())].tag;
    peer->onCellClicked(index.row(), _selectedColumn);
}

void BVTableView::mousePressEvent(QMouseEvent* event)
{
    QModelIndex const index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        // A click below the rows keeps the selection.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    // Qt's handling can change the selection and so call the peer, whose reaction may delete this
    // view; the QPointer turns null in that case.
    QPointer<BVTableView> self(this);
    QTableView::mousePressEvent(event);
    if (self)
        cellClicked(event);
}

void BVTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QModelIndex const index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        event->accept();
        return;
    }
    // Widgets get the second press of a double click as this event only: it is the second click.
    QPointer<BVTableView> self(this);
    // Order matters: Qt's handling comes first and may open an editor, then the click report, then
    // the double click with its position in viewport coordinates. The view may be gone after
    // either of the first two, hence the checks.
    QTableView::mouseDoubleClickEvent(event);
    if (!self)
        return;
    cellClicked(event);
    if (!self)
        return;
    unsigned int const modifiers = BVView::modifierBits(event->modifiers());
    QPointF const at = event->position();
    if (BVNativeGridWidget* peer = _native)
        peer->onMouseDoubleClick(VXPoint(float(at.x()), float(at.y())), modifiers);
}

void BVTableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        event->accept();
        if (BVNativeGridWidget* peer = _native)
            peer->onDeleteKey();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        event->accept();
        // Without columns there is nothing to move to.
        if (_columns.empty())
            return;
        // An unknown selected column gives -1, and either key then goes to column 0. At the edges
        // the target is the same column, so nothing is reported: Right on the last of three gives
        // min(2, 3) = 2.
        int const at = columnIndex(_selectedColumn);
        int target = 0;
        if (at >= 0)
            target = event->key() == Qt::Key_Left ? std::max(0, at - 1) : std::min(int(_columns.size()) - 1, at + 1);
        std::string const& tag = _columns[size_t(target)].tag;
        if (tag == _selectedColumn)
            return;
        _selectedColumn = tag;
        if (BVNativeGridWidget* peer = _native)
            peer->onSelectionChanged();
        return;
    }
    default:
        // Everything else, dead keys included, gets Qt's handling (up and down move the row).
        QTableView::keyPressEvent(event);
    }
}

bool BVTableView::edit(QModelIndex const& index, EditTrigger trigger, QEvent* event)
{
    // AllEditTriggers is what Qt passes when edit is called from code. For triggers that would not
    // open an editor, Qt's version handles the call and the peer is not asked.
    bool const wouldEdit = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    if (!index.isValid() || !wouldEdit || size_t(index.column()) >= _columns.size())
        return QTableView::edit(index, trigger, event);
    BVNativeGridWidget* peer = _native;
    // Tag and type are copied because a reference into _columns would dangle if the peer altered
    // the columns while answering.
    std::string const tag = _columns[size_t(index.column())].tag;
    ColumnType const type = _columns[size_t(index.column())].type;
    if (!peer || !peer->shouldEditCell(unsigned(index.row()), tag))
        return false;
    if (type == ColumnTypeDate) {
        editDateCell(index.row(), index.column());
        // The calendar has already closed by now; false tells Qt that no inline editor was opened.
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

bool BVTableView::editDateCell(int row, int column)
{
    BVNativeGridWidget* peer = _native;
    if (!peer || column < 0 || size_t(column) >= _columns.size())
        return false;
    std::string const tag = _columns[size_t(column)].tag;
    VXDate start;
    bool const holdsDate = daySerialOf(peer->textForCell(unsigned(row), tag), start);

    QMenu menu(this);
    auto* calendar = new QCalendarWidget(&menu);
    calendar->setSelectedDate(QDate(int(start.year()), int(start.month()), int(start.day())));
    calendar->setMinimumDate(QDate(1901, 1, 1));
    bool picked = false;
    // Connected after the initial date and minimum are set, so that positioning the calendar does
    // not count as a pick. A changed selection is just noted; a click or activation also closes
    // the menu.
    connect(calendar, &QCalendarWidget::selectionChanged, &menu, [&picked] { picked = true; });
    connect(calendar, &QCalendarWidget::activated, &menu, [&picked, &menu] {
        picked = true;
        menu.close();
    });
    connect(calendar, &QCalendarWidget::clicked, &menu, [&picked, &menu] {
        picked = true;
        menu.close();
    });
    auto* item = new QWidgetAction(&menu);
    item->setDefaultWidget(calendar);
    menu.addAction(item);
    QPointer<BVTableView> self(this);
    QRect const cell = visualRect(_model->index(row, column));
    BVApp* app = theApp();
    // beginModal and endModal must stay paired, so endModal runs before the early returns below.
    app->beginModal();
    menu.exec(viewport()->mapToGlobal(cell.topLeft()));
    app->endModal();
    if (!self || !_native)
        return false;
    // A cell without a date gets one only when the user chose it.
    if (!holdsDate && !picked)
        return false;
    QDate const chosen = calendar->selectedDate();
    VXDate const day(unsigned(chosen.year()), unsigned(chosen.month()), unsigned(chosen.day()));
    // The edit goes back as a decimal day serial, the form daySerialOf reads. A cell that already
    // held a date reports the calendar's date even if nothing was picked.
    _native->onEditCompleted(unsigned(row), tag, std::to_string(day.serial()));
    return true;
}
