// The Qt 6 Widgets backend: a widget for each form and control, filling Backend.h.
//
// Geometry: under X11 the window manager draws the frame, and its size is known only once
// it has framed the shown window. Until then (and on screens without frames) the frame is
// taken to be the design's (outer size less client size); once the real frame is known,
// the window keeps its outer size and the minimum outer size holds for it.
//
// A Wayland client can neither read nor set its own position (the compositor places it): there
// the position is the one last asked for, so a stored position comes back as it was.
#pragma once

#include "platform/gui/Backend.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace platform::qt {

// The widget of a form or a control.
QWidget* WidgetOf(const TForm& Form);
QWidget* WidgetOf(const TControl& Control);

class TQtApplication final : public TApplicationBackend {
public:
    TQtApplication(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay);
    ~TQtApplication() override;

    void SetTitle(const std::string& Title) override;
    void Run() override;
    void Quit() override;
    void ProcessMessages() override;
    std::unique_ptr<TFormBackend> MakeForm(TForm& Form) override;

private:
    std::unique_ptr<QApplication> FQt;
};

class TQtForm final : public QWidget, public TFormBackend {
public:
    explicit TQtForm(TForm& Form);

    void Built() override;
    std::string Caption() const override;
    void SetCaption(const std::string& Caption) override;
    TRect Outer() const override;
    void Move(int Left, int Top) override;
    void Resize(int Width, int Height) override;
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    void Show(bool Centre) override;
    bool Visible() const override { return isVisible(); }
    void Close() override { close(); }
    void AddKey(const TKeyChord& Key, std::size_t Index) override;
    void SetTabOrder(const std::vector<TControl*>& Order) override;
    std::unique_ptr<TValueListEditorBackend> MakeValueListEditor(TValueListEditor& Owner) override;
    std::unique_ptr<TMemoBackend> MakeMemo(TMemo& Owner) override;
    std::unique_ptr<TStaticTextBackend> MakeStaticText(TStaticText& Owner) override;
    std::unique_ptr<TStatusBarBackend> MakeStatusBar(TStatusBar& Owner) override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Where the toolkit's Tab and Shift+Tab end, from any widget of the form.
    bool focusNextPrevChild(bool Next) override;

private:
    void ApplyMinimumSize();
    void TrackFrame(); // takes over the window manager's frame once it is known

    int FFrameWidth; // outer size less client size, see TrackFrame
    int FFrameHeight;
    bool FPositionKnown; // false on Wayland: FLeft and FTop stand for the position
    int FLeft = 0;
    int FTop = 0;
};

// What every control's widget does alike.
template <class TWidget, class TSide> class TQtControl : public TWidget, public TSide {
public:
    template <class... TOwner>
    explicit TQtControl(QWidget* Parent, TOwner&... Owner) : TWidget(Parent), TSide(Owner...) {}

    TRect BoundsRect() const override {
        const QRect R = this->geometry();
        return {R.x(), R.y(), R.width(), R.height()};
    }
    void SetBoundsRect(const TRect& R) override {
        this->setGeometry(R.Left, R.Top, R.Width, R.Height);
    }
    void SetAccessibleName(const std::string& Name) override;
    bool SetFlat() override;
    void SetFocusable(bool Focusable) override {
        if (!Focusable)
            this->setFocusPolicy(Qt::NoFocus);
    }
    bool CanFocus() const override { return this->focusPolicy() != Qt::NoFocus; }
    bool Focused() const override {
        const QWidget* Focus = QApplication::focusWidget();
        return Focus != nullptr && (Focus == this || this->isAncestorOf(Focus));
    }
    void SetFocus() override { this->setFocus(Qt::TabFocusReason); }
};

// The grid: the toolkit's table widget as a view only. Its own current-cell moves, edit
// triggers and drag selection are off; its editor is opened and closed on the neutral
// grid's word, through the item delegate, whose own handling of the editor's keys and
// focus is cut off too.
class TQtValueListEditor final : public TQtControl<QTableWidget, TValueListEditorBackend> {
public:
    TQtValueListEditor(TValueListEditor& Owner, QWidget* Parent);
    ~TQtValueListEditor() override;

    void SetTitle(int ACol, const std::string& Title) override;
    void SetColWidth(int ACol, int Width) override { setColumnWidth(ACol, Width); }
    int ColWidth(int ACol) const override { return columnWidth(ACol); }
    void AddRow(const std::string& Key, const std::string& Value) override;
    void ShowValue(int ARow, const std::string& Text) override;
    void SelectRow(int ARow) override;
    void OpenEditor(const std::string& Text) override;
    std::string EditorText() const override;
    void CloseEditor() override;
    TRect CellRect(int ACol, int ARow) const override;

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    class TDelegate;
    friend class TDelegate;

    // The key of a key event, as the neutral grid knows it; false for another key.
    bool KeyOf(const QKeyEvent& Event, TGridKey& Key, TShiftState& Held) const;
    // A key on the editor: true when the neutral grid took it.
    bool EditorKey(const QKeyEvent& Event);
    // The cell under a point of the viewport: ACol, ARow (-1, -1 for none).
    void CellAt(const QPoint& At, int& ACol, int& ARow) const;
    void FocusChanged(QWidget* Old, QWidget* Now);
    bool Contains(const QWidget* Widget) const;

    QPointer<QLineEdit> FEditor;
    QMetaObject::Connection FFocusConnection;
};

class TQtMemo final : public TQtControl<QPlainTextEdit, TMemoBackend> {
public:
    explicit TQtMemo(QWidget* Parent);

    void SetVerticalScrollBar(bool Shown) override;
    std::string Text() const override;
    void SetText(const std::string& Text) override;
    void Clear() override { clear(); }
    TTextSize Size() const override;
};

class TQtStaticText final : public TQtControl<QFrame, TStaticTextBackend> {
public:
    TQtStaticText(TStaticText& Owner, QWidget* Parent);

    std::string Caption() const override;
    void SetCaption(const std::string& Caption) override;
    void ShowBorder(TStaticBorderStyle Style) override;
    void SetBevel(bool Flat) override;

    // The neutral control, for its description to assistive technology.
    TStaticText& Control() const { return Owner(); }

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QLabel* FLabel;
};

class TQtStatusBar final : public TQtControl<QStatusBar, TStatusBarBackend> {
public:
    explicit TQtStatusBar(QWidget* Parent);

    void AddPanel(int Width) override;
    std::string PanelText(int Index) const override;

private:
    std::vector<QLabel*> FPanels;
};

} // namespace platform::qt
