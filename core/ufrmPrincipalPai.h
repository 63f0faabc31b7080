#pragma once

#include <QMainWindow>
#include <QStringList>

class QMdiArea;

// The main window's base: the MDI frame every screen opens in. Its creation creates the
// session object and runs the login; cancelling the login ends the program.
class TfrmPrincipalPai : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipalPai(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TfrmPrincipalPai() override;

    QMdiArea* mdiArea() const { return mdiArea_; }
    // False when the program must end (login cancelled, no database could be opened).
    bool Iniciado() const { return iniciado_; }

protected:
    // Shows the login dialog with the command line's values; True after a successful login,
    // with the user's rights loaded and applied to this window.
    bool FazerLogin();
    // Runs after each successful login: loads the user's rights and applies them.
    virtual void AposLogin();
    QStringList arguments_;

private:
    QMdiArea* mdiArea_;
    bool iniciado_ = false;
};
