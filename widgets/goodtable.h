#pragma once
#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/scrolls.h"

class QHeaderView;
class QStandardItemModel;
class TGoodTableEditor;

// The kind of a column: any value but ctText is a check-box column.
enum ColType : int32_t { ctText = 0, ctCheck = 1 };

// Text alignment of a column.
enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

struct ColInfo {
    ColType Type = ctText;
    bool ReadOnly = false;
    TAlignment Alignment = taCenter;
};

// Archives run to hundreds of thousands of rows, so a row keeps its cells'
// texts (UTF-8) back to back in one string with the end of each, its check
// marks as bits, and colours only once one of its cells is not black.
struct TGridRow {
    std::string Texts;
    std::vector<uint32_t> Ends;  // Ends[c]: where column c's text ends in Texts
    std::vector<bool> Checked;
    std::vector<QRgb> Colors;    // empty: every cell black

    void Resize(int columns);
    std::string_view Text(int c) const;
    void SetText(int c, std::string_view text);
    QRgb Color(int c) const;
    void SetColor(int c, QRgb color);
};

// Rows of cells; every row has exactly ColCount cells.
struct TGridRows {
    std::vector<TGridRow> Rows;
    int32_t ColCount = 0;
};

// The program's grid: a header of column captions, rows of 17 pixels, text or
// check-box columns, one selected cell and an edit box shown over it. Only the
// visible cells are painted, so the row count costs nothing on screen.
//
// OnChange fires for the engineer's edits and toggles only, never for values
// the program writes; OnSelChange fires on every move of the selected cell,
// also when the program sets Row or Col.
class TGoodTable : public QAbstractScrollArea {
public:
    using TNotifyEvent = std::function<void(TGoodTable* sender)>;
    // The handler may set key to 0 to keep the grid from acting on it.
    using TKeyEvent = std::function<void(TGoodTable* sender, int& key, Qt::KeyboardModifiers shift)>;
    // The handler may set key to QChar() to keep the grid from acting on it.
    using TKeyPressEvent = std::function<void(TGoodTable* sender, QChar& key)>;

    static constexpr int kRowHeight = 17;  // also the header height
    static constexpr int kCheckSize = 13;

    explicit TGoodTable(QWidget* parent = nullptr);
    ~TGoodTable() override;

    int ColCount() const { return Cells.ColCount; }
    void SetColCount(int n);
    int RowCount() const { return int(Cells.Rows.size()); }
    void SetRowCount(int n);
    // -1 (or any index outside the grid) selects nothing.
    int Col() const { return FCol; }
    void SetCol(int n);
    int Row() const { return FRow; }
    void SetRow(int n);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // The column captions as last given; sets the column count and captions.
    const std::vector<std::string>& Items() const { return FItems; }
    void SetItems(const std::vector<std::string>& list);

    void SetOnChange(TNotifyEvent handler) { OnChange = std::move(handler); }
    void SetOnSelChange(TNotifyEvent handler) { OnSelChange = std::move(handler); }
    void SetOnKeyDown(TKeyEvent handler) { OnKeyDown = std::move(handler); }
    void SetOnKeyPress(TKeyPressEvent handler) { OnKeyPress = std::move(handler); }

    // Accessors by row and column. An index outside the grid is ignored by the
    // setters and reads as an empty/default value.
    void SetCells(int r, int c, const std::string& text);
    std::string GetCells(int r, int c) const;
    void SetCellsChecked(int r, int c, bool checked);
    bool GetCellsChecked(int r, int c) const;
    void SetCellsTextColor(int r, int c, const QColor& color);
    QColor GetCellsTextColor(int r, int c) const;
    void SetCaptions(int c, const std::string& text);
    void SetCaptionsW(int c, const QString& text);
    std::string GetCaptions(int c) const;
    QString GetCaptionsW(int c) const;
    // A column is never made narrower than its caption, and it grows when a
    // value shown in it is wider.
    void SetWidths(int c, int pixels);
    int GetWidths(int c) const;
    // Pixels the header needs to show caption c whole.
    int CaptionWidth(int c) const;
    void SetColTypes(int c, ColType type);
    ColType GetColTypes(int c) const;
    void SetColReadOnly(int c, bool readOnly);
    bool GetColReadOnly(int c) const;
    void SetColAlignment(int c, TAlignment alignment);
    TAlignment GetColAlignment(int c) const;

    // The cell's area in viewport pixels, grid lines excluded.
    QRect GetCellRect(int r, int c) const;

    // Fires OnChange.
    virtual void Change();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TGoodTableEditor;

    int HP() const;
    int VP() const;
    bool ValidCell(int r, int c) const;
    bool SelectionValid() const { return ValidCell(FRow, FCol); }
    int SectionLeft(int c) const;
    int SectionRight(int c) const;
    int TotalWidth() const;
    void RedrawCell(int r, int c);
    void DrawSelection();
    void DrawCell(class QPainter& p, const QRect& rect, int row, bool selected, int col);
    void AdjustScroll();
    // Widens the columns whose shown values did not fit their cells.
    void FitWidths();
    void MoveSelection(int row, int col);
    void HeaderSectionResize();
    void VertSBUpdate();
    void WmHScroll(int code, int pos);
    void WmVScroll(int code, int pos);
    void BarAction(bool vertical, int action);
    // KeyDown returns whether the grid used the key.
    bool KeyDown(int& key, Qt::KeyboardModifiers shift);
    bool KeyPress(QChar key);
    void Action();
    void InvChecking();
    void ShowEditor();
    void HideEditor();
    bool EditorOpen() const;
    void EditorTextEdited(const QString& text);
    void SetTabStop(bool on);

    Scroller FScroller;
    QHeaderView* Header;
    QStandardItemModel* Captions;  // the header's sections
    TGoodTableEditor* Editor;
    int FCol = 0;
    int FRow = 0;
    bool Tracking = false;
    TNotifyEvent OnChange;
    TNotifyEvent OnSelChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    bool FReadOnly = false;
    std::vector<std::string> FItems;
    TGridRows Cells;
    std::vector<ColInfo> ColInfos;
    // Pixels each column needs for the widest value given or painted in it so
    // far. A value is measured when given only if it is longer than every
    // value measured in its column before, so a large archive costs a few
    // measurements per column; one as long but wider is caught when painted.
    std::vector<int> NeededWidths;
    std::vector<size_t> MeasuredLengths;
    void NeedWidth(int c, int textWidth);
    void ScheduleFit();
    bool FitPending = false;
};
