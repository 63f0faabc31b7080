#pragma once

#include <QMainWindow>
#include <QStringList>

class QMdiArea;

// The main window's base: the MDI frame every screen opens in. Its creation creates the
// session object and connects to the database.
class TfrmPrincipalPai : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipalPai(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TfrmPrincipalPai() override;

    QMdiArea* mdiArea() const { return mdiArea_; }
    // False when the program must end (no database could be opened).
    bool Iniciado() const { return iniciado_; }

protected:
    // Opens the connection named Conexao.Principal of Config.ini, rewritten with the default
    // server at every start.
    bool ConectaConexaoPrincipal();
    QStringList arguments_;

private:
    QMdiArea* mdiArea_;
    bool iniciado_ = false;
};
