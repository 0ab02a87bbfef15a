#include "widgets/goodtable.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <algorithm>

#include "platform/uithread.h"

namespace {

constexpr int kRow = TGoodTable::kRowHeight;
// Pixels kept clear either side of a value a column was widened for.
constexpr int kValueMargin = 2;
const QColor kGridLine(192, 192, 192);

// The 13 x 13 box centred in a cell (divisions truncate towards zero).
QRect CheckBoxRect(const QRect& cell) {
    const int right = cell.left() + cell.width(), bottom = cell.top() + cell.height();
    return QRect((cell.left() + right - TGoodTable::kCheckSize) / 2,
                 (cell.top() + bottom - TGoodTable::kCheckSize) / 2,
                 TGoodTable::kCheckSize, TGoodTable::kCheckSize);
}

}  // namespace

// The in-place editor keeps every key it is given (none reaches the grid by
// propagation), closes on Enter and Escape, and hands Up and Down on to the grid
// so the engineer can walk down a column while editing.
class TGoodTableEditor : public QLineEdit {
public:
    TGoodTableEditor(TGoodTable* grid, QWidget* parent) : QLineEdit(parent), Grid(grid) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            Grid->HideEditor();
            break;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            Grid->HideEditor();
            int key = e->key();
            Grid->KeyDown(key, e->modifiers());
            break;
        }
        default:
            QLineEdit::keyPressEvent(e);
            break;
        }
        e->accept();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // Switching to another window or opening the edit's context menu does
        // not leave the cell.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            Grid->HideEditor();
    }

private:
    TGoodTable* Grid;
};

TGoodTable::TGoodTable(QWidget* parent) : QAbstractScrollArea(parent) {
    FScroller.VertLine = 1;
    FScroller.HorzLine = 10;
    FScroller.VertUnit = kRow;
    FScroller.HorzUnit = 1;

    // paintEvent paints every pixel itself, so Qt need not erase first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    Captions = new QStandardItemModel(0, 0, this);
    Header = new QHeaderView(Qt::Horizontal, viewport());
    Header->setModel(Captions);
    Header->setSectionsClickable(false);
    Header->setSectionsMovable(false);
    Header->setHighlightSections(false);
    Header->setStretchLastSection(false);
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setMinimumSectionSize(0);
    Header->setDefaultSectionSize(50);
    Header->setGeometry(0, 0, viewport()->width(), kRow);

    Editor = new TGoodTableEditor(this, viewport());
    Editor->setFrame(false);
    Editor->hide();

    connect(Editor, &QLineEdit::textEdited, this,
            [this](const QString& text) { platform::Guarded([&] { EditorTextEdited(text); }); });
    connect(Header, &QHeaderView::sectionResized, this,
            [this] { platform::Guarded([this] { HeaderSectionResize(); }); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { platform::Guarded([=, this] { BarAction(true, action); }); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { platform::Guarded([=, this] { BarAction(false, action); }); });

    FScroller.Bind(viewport(), horizontalScrollBar(), verticalScrollBar());
    SetTabStop(true);
}

TGoodTable::~TGoodTable() = default;

// ---- geometry ----

int TGoodTable::HP() const { return horizontalScrollBar()->value(); }
int TGoodTable::VP() const { return verticalScrollBar()->value(); }

bool TGoodTable::ValidCell(int r, int c) const {
    return r >= 0 && r < RowCount() && c >= 0 && c < ColCount();
}

int TGoodTable::SectionLeft(int c) const { return Header->sectionPosition(c); }
int TGoodTable::SectionRight(int c) const { return Header->sectionPosition(c) + Header->sectionSize(c); }
int TGoodTable::TotalWidth() const { return ColCount() > 0 ? SectionRight(ColCount() - 1) : 0; }

QRect TGoodTable::GetCellRect(int r, int c) const {
    const int left = SectionLeft(c) - HP();
    const int right = SectionRight(c) - HP() - 1;  // the grid line, excluded
    const int top = (r - VP() + 1) * kRow;
    return QRect(left, top, right - left, kRow - 1);
}

void TGoodTable::RedrawCell(int r, int c) {
    if (!ValidCell(r, c)) return;
    // Most cells a table fill writes are out of sight; skip them cheaply.
    const int top = (r - VP() + 1) * kRow;
    if (top < kRow || top >= viewport()->height()) return;
    viewport()->update(GetCellRect(r, c));
}

// Only the selection changes look with the focus.
void TGoodTable::DrawSelection() { RedrawCell(FRow, FCol); }

// ---- rows ----

namespace {
constexpr QRgb kBlack = 0xff000000;
}

void TGridRow::Resize(int columns) {
    const size_t n = size_t(columns);
    if (n < Ends.size()) Texts.resize(n ? Ends[n - 1] : 0);
    Ends.resize(n, Ends.empty() ? 0 : Ends.back());
    Checked.resize(n);
    if (!Colors.empty()) Colors.resize(n, kBlack);
}

std::string_view TGridRow::Text(int c) const {
    const uint32_t begin = c ? Ends[size_t(c - 1)] : 0;
    return std::string_view(Texts).substr(begin, Ends[size_t(c)] - begin);
}

void TGridRow::SetText(int c, std::string_view text) {
    const uint32_t begin = c ? Ends[size_t(c - 1)] : 0, end = Ends[size_t(c)];
    Texts.replace(begin, end - begin, text);
    const int64_t delta = int64_t(text.size()) - int64_t(end - begin);
    for (size_t k = size_t(c); k < Ends.size(); ++k) Ends[k] = uint32_t(int64_t(Ends[k]) + delta);
}

QRgb TGridRow::Color(int c) const { return Colors.empty() ? kBlack : Colors[size_t(c)]; }

void TGridRow::SetColor(int c, QRgb color) {
    if (Colors.empty()) {
        if (color == kBlack) return;
        Colors.assign(Ends.size(), kBlack);
    }
    Colors[size_t(c)] = color;
}

// ---- properties ----

void TGoodTable::SetColCount(int n) {
    n = std::max(n, 0);
    const int old = Captions->columnCount();
    Captions->setColumnCount(n);
    // Without an item of its own a new section would be captioned by its number.
    for (int c = old; c < n; ++c) Captions->setHorizontalHeaderItem(c, new QStandardItem());
    ColInfos.resize(n);
    NeededWidths.resize(n);
    MeasuredLengths.resize(n);
    for (auto& row : Cells.Rows) row.Resize(n);
    Cells.ColCount = n;
    SetCol(std::min(FCol, n - 1));
    HeaderSectionResize();
}

void TGoodTable::SetRowCount(int n) {
    n = std::max(n, 0);
    TGridRow empty;
    empty.Resize(Cells.ColCount);
    Cells.Rows.resize(n, empty);
    if (FRow > n - 1) SetRow(n - 1);
    VertSBUpdate();
}

void TGoodTable::SetCol(int n) {
    if (n == FCol) return;
    HideEditor();
    RedrawCell(FRow, FCol);
    FCol = n;
    AdjustScroll();
    RedrawCell(FRow, FCol);
    if (OnSelChange) OnSelChange(this);
}

void TGoodTable::SetRow(int n) {
    if (n == FRow) return;
    HideEditor();
    RedrawCell(FRow, FCol);
    FRow = n;
    AdjustScroll();
    RedrawCell(FRow, FCol);
    if (OnSelChange) OnSelChange(this);
}

void TGoodTable::SetItems(const std::vector<std::string>& list) {
    FItems = list;
    SetColCount(int(list.size()));
    for (int c = 0; c < int(list.size()); ++c) SetCaptions(c, list[c]);
}

void TGoodTable::Change() {
    if (OnChange) OnChange(this);
}

// ---- accessors ----

void TGoodTable::SetCells(int r, int c, const std::string& text) {
    if (!ValidCell(r, c)) return;
    Cells.Rows[r].SetText(c, text);
    if (text.size() > MeasuredLengths[size_t(c)] && ColInfos[c].Type == ctText) {
        MeasuredLengths[size_t(c)] = text.size();
        NeedWidth(c, fontMetrics().horizontalAdvance(QString::fromStdString(text)));
    }
    RedrawCell(r, c);
}

std::string TGoodTable::GetCells(int r, int c) const {
    return ValidCell(r, c) ? std::string(Cells.Rows[r].Text(c)) : std::string();
}

void TGoodTable::SetCellsChecked(int r, int c, bool checked) {
    if (!ValidCell(r, c)) return;
    Cells.Rows[r].Checked[c] = checked;
    RedrawCell(r, c);
}

bool TGoodTable::GetCellsChecked(int r, int c) const {
    return ValidCell(r, c) && Cells.Rows[r].Checked[c];
}

void TGoodTable::SetCellsTextColor(int r, int c, const QColor& color) {
    if (!ValidCell(r, c)) return;
    Cells.Rows[r].SetColor(c, color.rgba());
    RedrawCell(r, c);
}

QColor TGoodTable::GetCellsTextColor(int r, int c) const {
    return ValidCell(r, c) ? QColor::fromRgba(Cells.Rows[r].Color(c)) : QColor(Qt::black);
}

void TGoodTable::SetCaptions(int c, const std::string& text) { SetCaptionsW(c, QString::fromStdString(text)); }

void TGoodTable::SetCaptionsW(int c, const QString& text) {
    if (c < 0 || c >= ColCount()) return;
    Captions->horizontalHeaderItem(c)->setText(text);
    if (Header->sectionSize(c) < CaptionWidth(c)) SetWidths(c, Header->sectionSize(c));
}

int TGoodTable::CaptionWidth(int c) const {
    const QString text = GetCaptionsW(c);
    if (text.isEmpty()) return 0;
    const int margin = Header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
    return Header->fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

std::string TGoodTable::GetCaptions(int c) const { return GetCaptionsW(c).toStdString(); }

QString TGoodTable::GetCaptionsW(int c) const {
    if (c < 0 || c >= ColCount()) return QString();
    return Captions->horizontalHeaderItem(c)->text();
}

void TGoodTable::SetWidths(int c, int pixels) {
    if (c < 0 || c >= ColCount()) return;
    // The widths were chosen for a narrower font: a column is never narrower
    // than its caption, or the centred caption loses letters at both ends.
    Header->resizeSection(c, std::max({pixels, 0, CaptionWidth(c), NeededWidths[size_t(c)]}));
    HeaderSectionResize();
}

int TGoodTable::GetWidths(int c) const {
    return c >= 0 && c < ColCount() ? Header->sectionSize(c) : 0;
}

void TGoodTable::SetColTypes(int c, ColType type) {
    if (c < 0 || c >= ColCount() || ColInfos[c].Type == type) return;
    ColInfos[c].Type = type;
    viewport()->update(QRect(SectionLeft(c) - HP(), kRow, GetWidths(c), viewport()->height() - kRow));
}

ColType TGoodTable::GetColTypes(int c) const {
    return c >= 0 && c < ColCount() ? ColInfos[c].Type : ctText;
}

void TGoodTable::SetColReadOnly(int c, bool readOnly) {
    if (c >= 0 && c < ColCount()) ColInfos[c].ReadOnly = readOnly;
}

bool TGoodTable::GetColReadOnly(int c) const {
    return c >= 0 && c < ColCount() && ColInfos[c].ReadOnly;
}

void TGoodTable::SetColAlignment(int c, TAlignment alignment) {
    if (c >= 0 && c < ColCount()) ColInfos[c].Alignment = alignment;
}

TAlignment TGoodTable::GetColAlignment(int c) const {
    return c >= 0 && c < ColCount() ? ColInfos[c].Alignment : taCenter;
}

// ---- painting ----

void TGoodTable::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect area = e->rect();
    const int areaRight = area.left() + area.width(), areaBottom = area.top() + area.height();
    const int cw = viewport()->width();
    const int vp = VP();
    const QColor light = palette().color(QPalette::Midlight);

    // The lines are what the cells leave: the area is line first and each
    // cell stops a pixel short of its right and bottom edges. A line drawn
    // apart at a fractional scale would miss device pixels beside it, which
    // would keep the page shown before.
    p.fillRect(area, kGridLine);

    int x = -HP();
    for (int c = 0; c < ColCount() && x < areaRight; ++c) {
        const int right = x + Header->sectionSize(c) - 1;
        if (right >= area.left() && x < right) {
            for (int row = vp, top = kRow; top < areaBottom; ++row, top += kRow)
                if (top + kRow - 1 >= area.top())
                    DrawCell(p, QRect(x, top, right - x, kRow - 1), row, c == FCol && row == FRow, c);
        }
        x = right + 1;
    }

    // Right of the last column: empty bands, the row lines running on across.
    const int left = ColCount() > 0 ? TotalWidth() - HP() : 0;
    if (left < cw)
        for (int top = kRow; top < areaBottom; top += kRow)
            if (top + kRow - 1 >= area.top()) p.fillRect(QRect(left, top, cw - left, kRow - 1), light);
}

void TGoodTable::DrawCell(QPainter& p, const QRect& rect, int row, bool selected, int col) {
    const QPalette& pal = palette();
    if (row >= RowCount()) {
        p.fillRect(rect, pal.color(QPalette::Midlight));
        return;
    }
    const ColInfo& info = ColInfos[col];
    const TGridRow& cells = Cells.Rows[row];
    const bool focused = hasFocus();
    const QColor background = selected ? pal.color(focused ? QPalette::Highlight : QPalette::Button)
                                       : pal.color(info.ReadOnly ? QPalette::Midlight : QPalette::Base);
    p.fillRect(rect, background);

    if (info.Type != ctText) {
        QStyleOptionButton box;
        box.initFrom(this);
        box.rect = CheckBoxRect(rect);
        box.state = QStyle::State_Enabled | (cells.Checked[col] ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
        return;
    }
    const std::string_view utf8 = cells.Text(col);
    if (utf8.empty()) return;

    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const QFontMetrics fm = p.fontMetrics();
    const int width = fm.horizontalAdvance(text);
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    int tx;
    switch (info.Alignment) {
    case taLeftJustify: tx = rect.left(); break;
    case taRightJustify: tx = right - width; break;
    default: tx = (rect.left() + right - width) / 2; break;
    }
    if (width > rect.width()) NeedWidth(col, width);
    const int ty = (rect.top() + bottom - fm.height()) >> 1;
    p.setPen(selected && focused ? pal.color(QPalette::HighlightedText) : QColor::fromRgba(cells.Color(col)));
    p.setClipRect(rect);
    p.drawText(tx, ty + fm.ascent(), text);
    p.setClipping(false);
}

void TGoodTable::NeedWidth(int c, int textWidth) {
    // A value cut at the cell's edges reads as another value: the column grows
    // to it, a few pixels clear either side, once the current paint or fill
    // is done.
    NeededWidths[size_t(c)] = std::max(NeededWidths[size_t(c)], textWidth + 1 + 2 * kValueMargin);
    if (Header->sectionSize(c) < NeededWidths[size_t(c)]) ScheduleFit();
}

void TGoodTable::ScheduleFit() {
    if (FitPending) return;
    FitPending = true;
    QMetaObject::invokeMethod(this, [this] { platform::Guarded([this] { FitWidths(); }); }, Qt::QueuedConnection);
}

void TGoodTable::FitWidths() {
    FitPending = false;
    // Moving the columns under an open editor would close it mid-word; the
    // columns grow when it closes.
    if (EditorOpen()) return;
    for (int c = 0; c < ColCount(); ++c)
        if (Header->sectionSize(c) < NeededWidths[size_t(c)]) Header->resizeSection(c, NeededWidths[size_t(c)]);
}

// ---- scrolling ----

void TGoodTable::AdjustScroll() {
    if (!SelectionValid()) return;
    const int left = SectionLeft(FCol), right = SectionRight(FCol), cw = viewport()->width();
    if (left < HP())
        WmHScroll(Scroller::ThumbTrack, left);
    else if (HP() < right - cw)
        WmHScroll(Scroller::ThumbTrack, right - cw);

    if (FRow < VP()) {
        WmVScroll(Scroller::ThumbTrack, FRow);
    } else {
        const int t = FRow + 2 - viewport()->height() / kRow;
        if (VP() < t) WmVScroll(Scroller::ThumbTrack, t);
    }
}

void TGoodTable::HeaderSectionResize() {
    HideEditor();
    const int total = TotalWidth();
    FScroller.SetHorzRange(total, viewport()->rect());
    Header->setGeometry(-HP(), 0, std::max(viewport()->width(), total), kRow);
    viewport()->update();
}

void TGoodTable::VertSBUpdate() {
    HideEditor();
    FScroller.SetVertRange(RowCount(), viewport()->rect().adjusted(0, kRow, 0, 0));
    viewport()->update();
}

void TGoodTable::WmHScroll(int code, int pos) {
    HideEditor();
    // The header is a child of the viewport, so it moves with the columns.
    FScroller.ScrollHorz(code, pos, Scroller::Invalidate | Scroller::ScrollChildren);
}

void TGoodTable::WmVScroll(int code, int pos) {
    HideEditor();
    FScroller.ScrollVert(code, pos, Scroller::Invalidate);
}

// What the engineer does with a scroll bar, turned into the scroller's codes.
void TGoodTable::BarAction(bool vertical, int action) {
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    int code, pos = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = Scroller::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = Scroller::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = Scroller::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = Scroller::PageDown; break;
    case QAbstractSlider::SliderToMinimum: code = Scroller::Top; break;
    case QAbstractSlider::SliderToMaximum: code = Scroller::Bottom; break;
    case QAbstractSlider::SliderMove:
        code = Scroller::ThumbTrack;
        pos = bar->sliderPosition();
        break;
    default: return;
    }
    if (vertical)
        WmVScroll(code, pos);
    else
        WmHScroll(code, pos);
}

// The position changed without the scroller (a frame set it directly, or a
// range change clamped it): show the rows of the new position.
void TGoodTable::scrollContentsBy(int, int) {
    Header->move(-HP(), 0);
    viewport()->update();
}

void TGoodTable::resizeEvent(QResizeEvent*) {
    HeaderSectionResize();
    VertSBUpdate();
}

// ---- keyboard ----

bool TGoodTable::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    const int page = std::max(viewport()->height() / kRow - 2, 1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Action(); break;
    case Qt::Key_F2: ShowEditor(); break;
    case Qt::Key_Up: if (FRow > 0) SetRow(FRow - 1); break;
    case Qt::Key_Down: if (FRow < RowCount() - 1) SetRow(FRow + 1); break;
    case Qt::Key_Left: if (FCol > 0) SetCol(FCol - 1); break;
    case Qt::Key_Right: if (FCol < ColCount() - 1) SetCol(FCol + 1); break;
    case Qt::Key_PageUp: SetRow(FRow > page ? FRow - page : 0); break;
    case Qt::Key_PageDown: SetRow(FRow < RowCount() - page ? FRow + page : RowCount() - 1); break;
    case Qt::Key_Home: SetRow(0); break;
    case Qt::Key_End: SetRow(RowCount() - 1); break;
    default: return false;
    }
    return true;
}

bool TGoodTable::KeyPress(QChar key) {
    if (OnKeyPress) OnKeyPress(this, key);
    if (key.isNull() || !key.isPrint()) return false;
    if (!SelectionValid() || ColInfos[FCol].ReadOnly || FReadOnly) return false;
    if (key == QLatin1Char(' '))
        Action();
    else
        ShowEditor();
    // The typed character starts the new value of the cell being edited; on a
    // check box (no editor) it stores nothing.
    if (EditorOpen()) {
        Editor->setText(QString(key));
        EditorTextEdited(Editor->text());
    }
    return true;
}

void TGoodTable::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    bool used = KeyDown(key, e->modifiers());
    // Control and Alt combinations type no character.
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        used = KeyPress(text.at(0)) || used;
    e->setAccepted(used);
}

void TGoodTable::Action() {
    if (!SelectionValid()) return;
    if (ColInfos[FCol].Type != ctText)
        InvChecking();
    else
        ShowEditor();
}

void TGoodTable::InvChecking() {
    if (!SelectionValid() || FReadOnly || ColInfos[FCol].ReadOnly || ColInfos[FCol].Type == ctText) return;
    Cells.Rows[FRow].Checked[FCol] = !Cells.Rows[FRow].Checked[FCol];
    RedrawCell(FRow, FCol);
    Change();
}

// ---- in-place editor ----

void TGoodTable::ShowEditor() {
    if (!SelectionValid() || ColInfos[FCol].Type != ctText || FReadOnly || ColInfos[FCol].ReadOnly) return;
    Editor->setGeometry(SectionLeft(FCol) - HP(), (FRow - VP() + 1) * kRow, GetWidths(FCol) - 1, kRow - 1);
    Editor->setText(QString::fromStdString(GetCells(FRow, FCol)));  // no textEdited: not an edit
    Editor->show();
    Editor->setFocus();
    SetTabStop(false);
}

void TGoodTable::HideEditor() {
    if (!EditorOpen()) return;
    SetTabStop(true);
    if (Editor->hasFocus()) setFocus();
    Editor->hide();
    ScheduleFit();
}

bool TGoodTable::EditorOpen() const { return !Editor->isHidden(); }

void TGoodTable::EditorTextEdited(const QString& text) {
    SetCells(FRow, FCol, text.toStdString());
    Change();
}

void TGoodTable::SetTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

// ---- mouse ----

void TGoodTable::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    Tracking = true;
    const QPoint pt = e->position().toPoint();
    // A press on the cell already selected opens its editor; any other press
    // only selects.
    if (SelectionValid() && GetCellRect(FRow, FCol).contains(pt)) ShowEditor();
    mouseMoveEvent(e);
    if (SelectionValid() && ColInfos[FCol].Type != ctText && CheckBoxRect(GetCellRect(FRow, FCol)).contains(pt))
        InvChecking();
}

// The second press of a double click is an ordinary press: it opens the editor
// on the cell the first one selected.
void TGoodTable::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TGoodTable::mouseMoveEvent(QMouseEvent* e) {
    if (!Tracking || RowCount() == 0 || ColCount() == 0) return;
    const QPoint pt = e->position().toPoint();
    const int row = std::clamp(VP() + pt.y() / kRow - 1, 0, RowCount() - 1);
    int col = ColCount() - 1;
    for (int c = 0; c < ColCount() - 1; ++c)
        if (SectionRight(c) > pt.x() + HP()) {
            col = c;
            break;
        }
    MoveSelection(row, col);
}

void TGoodTable::mouseReleaseEvent(QMouseEvent*) { Tracking = false; }

void TGoodTable::MoveSelection(int row, int col) {
    if (row == FRow && col == FCol) return;
    // The editor belongs to the cell it was opened on; left open, it would
    // store the next keystroke into the newly selected cell.
    HideEditor();
    RedrawCell(FRow, FCol);
    FRow = row;
    FCol = col;
    if (OnSelChange) OnSelChange(this);
    AdjustScroll();
    RedrawCell(FRow, FCol);
}

void TGoodTable::wheelEvent(QWheelEvent* e) {
    const QPoint delta = e->angleDelta();
    if (delta.y() == 0 && delta.x() != 0) {  // a sideways tilt is not the wheel
        e->ignore();
        return;
    }
    // One row per notch, whatever the delta.
    if (delta.y() <= 0) {
        WmVScroll(Scroller::LineDown, 0);
        if (FRow < RowCount() - 1) SetRow(FRow + 1);
    } else {
        WmVScroll(Scroller::LineUp, 0);
        if (FRow > 0) SetRow(FRow - 1);
    }
    e->accept();
}

// ---- focus ----

void TGoodTable::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    DrawSelection();
}

void TGoodTable::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    DrawSelection();
}
