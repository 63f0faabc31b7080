#pragma once

#include "core/uClasses.h"
#include "core/ufrmSimples.h"
#include "platform/db/Connection.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class TfrmLogin;

// A label that acts as a button ("Entrar" on its rounded shape).
class TLabelClicavel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void hovered(bool inside);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The login dialog: picks a connection from Config.ini, connects, prepares a new database,
// runs the update check, and takes login, password and branch, typed or from the command
// line. The caller sets the Parametro* fields, shows it modally and reads FecharComOK.
class TfrmLogin : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // Command-line values (Parametro* of the main window's command line).
    QString ParametroLogin;
    QString ParametroSenha;
    QString ParametroServidor;
    QString ParametroDatabase;
    int ParametroFilial = 0;
    // True only after a successful login.
    bool FecharComOK = false;
    // True when the program must end (no connection configured, mandatory update).
    bool EncerrarPrograma = false;
    // Pause after showing the connection status, so that it can be read.
    int EsperaAoConectarMs = 1000;

    // Runs right after each successful connection, before the user types: False means a
    // mandatory update was not installed and the program ends. The self-update module sets it.
    using VerificacaoDeAtualizacao = std::function<bool(TfrmLogin&)>;
    // Gives back the check it replaces.
    static VerificacaoDeAtualizacao DefineVerificacaoDeAtualizacao(VerificacaoDeAtualizacao verificacao);

    // Runs after each successful connection and the update check, before the user types: the
    // main window loads the pictures and the label colour of the database just opened.
    std::function<void(TfrmLogin&)> AoConectar;
    // The reads AoConectar makes, which a login the command line names entirely sends to the
    // server with its own (one round trip on PostgreSQL).
    std::function<QList<exq::db::Connection::Statement>()> LeiturasAoConectar;

    // Lightens each channel c to round(c + c * f), limited to 0..255 (halves to even).
    static QColor ClareiaCor(const QColor& cor, double f);

    const QList<TConexao>& Conexoes() const { return conexoes_; }
    // Fills cmbFilial with the branches the login may enter and selects the wished one, else
    // the only one, else the one stored for the user.
    void PreencheFiliais(const QString& login, int filialDesejada);
    // "Entrar".
    void lblEntrarClick();

    QLabel* imgPrincipal;
    QLabel* lblnmPrograma;
    QLabel* lbldsPrograma;
    QLabel* lblVersao;
    QLabel* lblMensagens;
    QLabel* lblConexao;
    QComboBox* cmbConexao;
    QLabel* lblLogin;
    QLineEdit* edtLogin;
    QLabel* lblSenha;
    QLineEdit* edtSenha;
    QAction* actMostrarSenha;
    QLabel* lblFilial;
    QComboBox* cmbFilial;
    QFrame* shpEntrar;
    TLabelClicavel* lblEntrar;
    QProgressBar* ProgressBar1;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void MostraEntradas(bool mostrar);
    // Connects showing `status`; a failure is told in one message, `aoFalhar` followed by the
    // reason.
    bool Conecta(const QString& status, const QString& aoFalhar = QString());
    bool AposConectar();
    void cmbConexaoChange(int index);
    void selecionaConexao(int index);
    int ConexaoDaLinhaDeComando();
    void GuardaConexaoNova(int index);
    void pintaEntrar(double f);

    QList<TConexao> conexoes_;
    // The entry the command line named and Config.ini did not list (-1: none); written to the
    // file once it connects.
    int conexaoNova_ = -1;
    QString LoginTemp;
    bool ativado_ = false;
};
