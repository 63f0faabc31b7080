#pragma once

#include "platform/db/Connection.h"
#include "shell/mainwindow/RelogioExpediente.h"

#include <QPixmap>

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;
class QTimer;
class QToolButton;
class TfrmLogin;

// The main window's base: the MDI frame every screen opens in, with the program, tool,
// window and help menus, the toolbar's first two buttons and the status bar. Its creation
// creates the session object; the start-up (the derived window's menus, then the login and
// everything that follows it) runs once the whole window is built, at the first call of
// Iniciado(). Cancelling the login ends the program.
//
// A derived window adds its own menus, items and toolbar buttons by overriding MontaMenus(),
// which runs after the base menus exist and before the first login (so the rights pass sees
// every item):
//   void TfrmPrincipal::MontaMenus() {
//       QMenu* cadastros = InsereMenu(QStringLiteral("Cadastros"), QStringLiteral("Cadastros1"), Ferramentas1);
//       Programa1->insertAction(Programa1->actions().value(0), parametros);   // first in "&Programa"
//       TLB->addAction(...);
//   }
class TfrmPrincipalPai : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipalPai(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TfrmPrincipalPai() override;

    QMdiArea* mdiArea() const { return mdiArea_; }
    // Runs the start-up the first time it is called (MontaMenus, then the login and the
    // after-login sequence); False when the program must end (login cancelled, no database
    // could be opened).
    bool Iniciado();
    // The copy of the embedded database that the main window's close takes, as the deployment's
    // settings ([Copias]) say: once per run, whichever way the program ends (the user's close,
    // or an end the program decides). A busy window while it runs; a copy that fails says why
    // and the program ends all the same.
    void CopiaDoBancoAoFechar();

    // --- the base menus (objectName = member name) ---
    QMenu* Programa1;     // "&Programa"
    QMenu* Ferramentas1;  // "&Ferramentas"
    QMenu* Janela1;       // "&Janela": its four items, a separator, then the open windows
    QMenu* Ajuda1;        // "Aj&uda"
    QMenu* popFazerLogin; // drop-down of ToolButton2

    // "&Programa"
    QAction* FazerLogin1;
    QAction* AlteraMinhaSenha1;
    QAction* ProtocolosConcluidosouRejeitados1;
    QAction* CadastrodeProtocolo1;
    QAction* Reiniciarprograma1;
    QAction* InstalarUltimaVersao1;
    QAction* InstalarPenultimaVersao1;
    QAction* Fecharprograma1;
    // "&Ferramentas"
    QAction* CalculadoradoWindows1;
    QAction* AlterarMinhaSenha1;
    // "&Janela"
    QAction* FecharTodas1;
    QAction* RestaurarTodas1;
    QAction* MinimizarTodas1;
    QAction* OrganizaremCascata1;
    // "Aj&uda"
    QAction* Novidades1;
    QAction* PortalGrupo1;
    QAction* Sobre1;
    // popFazerLogin
    QAction* popFazerLogin1;
    QAction* popAlteraMinhaSenha1;
    QAction* popReiniciarPrograma1;
    QAction* popInstalarUltimaVersao1;
    QAction* popInstalarPenultimaVersao1;
    QAction* popFecharPrograma1;

    // --- toolbar, labels and status bar ---
    QToolBar* TLB;
    QToolButton* ToolButton1; // "Procedimentos da Empresa"
    QToolButton* ToolButton2; // "Bloqueia o programa, exibindo a janela de Login"
    QLabel* ImgPrincipal;
    QLabel* lblnmPrograma;
    QLabel* lblNmPrograma2;
    QLabel* lbldsPrograma;
    QLabel* LBLUsuario;
    QLabel* lblFilial;
    QLabel* LblNmUsuario;
    QStatusBar* StatusBar1;
    // The status bar's six panels, 0 to 5.
    QLabel* Painel(int indice) const;
    // The working-hours clock's timer (600000 ms); its tick is tmrRelogioTimer().
    QTimer* tmrRelogio;

    // Command-line values: "Login=", "Senha=", "Servidor=", "Database=", "Filial=" (prefixes
    // compared with case; a later argument overrides an earlier one).
    QString ParametroLogin;
    QString ParametroSenha;
    QString ParametroServidor;
    QString ParametroDatabase;
    QString ParametroFilial;
    // The first-activation checks are still due.
    bool PrimeiraExecucao = true;

    // The login and after-login sequence ("Fazer Login", F2). False when the login was
    // cancelled (the program is ending) or refused because screens are open.
    bool FazerLoginClick();
    // First activation: protocols, pending-acceptance screens, limited use, CPF prompt; only
    // while PrimeiraExecucao (again after each login). A derived window runs this first, then
    // its own checks. An activation of the window calls it once no modal dialog is open.
    virtual void FormActivate();
    // One tick of the working-hours clock.
    void tmrRelogioTimer();
    exq::mainwindow::RelogioExpediente& Relogio() { return *relogio_; }

    // Menu handlers.
    void AlteraMinhaSenhaClick();
    void ProtocolosConcluidosClick();
    void CadastroDeProtocoloClick();
    // The ceremonialist registry, by a handler no menu item calls; opened as the menu opens screens.
    void CadastroDeCerimonialistaClick();
    // "Componentes Comissionados", by a handler no menu item calls: modal, without owner.
    void ConfigurarComissionamento1Click();
    void ReiniciarProgramaClick();
    void InstalarVersaoClick(int posicao);
    void CalculadoraClick();
    void NovidadesClick();
    void PortalClick();
    void SobreClick();
    void ToolButton1Click();

    // How a program is started (the restart, the calculator): an argument list, no shell.
    std::function<bool(const QString& programa, const QStringList& argumentos)> IniciarProcesso;
    // The calculator the "&Ferramentas" item starts: the deployment setting
    // "Ferramentas/Calculadora", else a desktop calculator found on the PATH; empty: none.
    static QString Calculadora();

protected:
    // The derived window's menus, items and toolbar buttons; runs once, after the base menus
    // exist and before the first login.
    virtual void MontaMenus() {}
    // An activation of the window still has work to do: FormActivate runs on it.
    virtual bool AtivacaoPendente() const { return PrimeiraExecucao; }
    // The background picture fills the MDI area (true) or stands centred at its own size.
    virtual bool FundoEsticado() const { return true; }
    void AplicaFundo();
    // A new top-level menu placed before one of the base menus (nullptr: at the end).
    QMenu* InsereMenu(const QString& titulo, const QString& objectName, QMenu* antesDe);

    // The reads of the checks this window's activation is about to run (none once they ran).
    QList<exq::db::Connection::Statement> LeiturasDaAtivacao() const;
    // On PostgreSQL, with a user logged in, what `leituras` gives read ahead together into
    // `antes` (db::ReadsAhead: one round trip), each check taking its rows from there; on SQLite
    // nothing.
    static void LeAntes(std::optional<exq::db::ReadsAhead>& antes,
                        const std::function<QList<exq::db::Connection::Statement>()>& leituras);
    // Shows the login dialog modally; True when it closed after a successful login.
    virtual bool ExecutaLogin(TfrmLogin& frm);
    // The user's rights, loaded and applied to this window (after-login step).
    virtual void AposLogin();
    QStringList arguments_;

    // "Exequorio - Versão <version>", the title without any screen's.
    QString TituloDoPrograma() const;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CriaMenus();
    void CriaBarras();
    void MontaListaDeJanelas();
    void LeLinhaDeComando();
    void CarregaImagens(TfrmLogin* frm);
    void MostraNovidades();
    void MostraMensagensNaoLidas();
    void PreencheRotulos();
    void PosicionaRotulos();
    void ChecagensDaPrimeiraAtivacao();
    // FormActivate for an activation of the window, once no modal dialog is open.
    void AtivaSemDialogoAberto();
    void AplicaDisponibilidade();

    std::unique_ptr<exq::mainwindow::RelogioExpediente> relogio_;
    QPixmap imagemLogin_;

    QMdiArea* mdiArea_;
    QList<QLabel*> paineis_;
    bool inicioFeito_ = false;
    bool iniciado_ = false;
    bool copiaAoFecharFeita_ = false;
};
