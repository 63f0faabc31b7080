#pragma once

#include <QDialog>

class QMdiSubWindow;
class QKeyEvent;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The root of nearly every screen. It sees keys before the focused control (FormKeyDown),
// runs FormShow once per opening (a maximise or restore is none), frees itself when closed as an MDI child;
// a modal dialog is only hidden and freed by whoever created it.
// Database commands never time out and report previews never allow editing: both hold
// for every screen by the data layer's and the report engine's own design.
class TfrmSimples : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSimples(QWidget* parent = nullptr);

    // The MDI frame that holds this screen, or nullptr when it is a modal or free window.
    QMdiSubWindow* mdiSubWindow() const;
    bool isMdiChild() const { return mdiSubWindow() != nullptr; }

    // Closes the screen the way its kind closes: the MDI frame for a child, else the dialog.
    void Close();
    // Ends a modal run with the given result (mrOk, mrCancel).
    void setModalResult(int result);

    // Key preview: called for every key pressed in the screen before its control sees it;
    // return true to consume the key. Descendants chain to the inherited handler.
    virtual bool FormKeyDown(QKeyEvent* event);

protected:
    virtual void FormShow() {}
    // `action` starts as caFree for an MDI child and caHide otherwise.
    virtual void FormClose(TCloseAction& action) { Q_UNUSED(action); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
