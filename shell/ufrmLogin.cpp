/*
 * Runs the login from the first connection to a modal result. The constructor builds the widgets
 * and loads the connection list from Local->Ini. The first show then queues FormActivate, which
 * picks a connection, connects, runs the hooks that follow a connection, and either logs in with
 * the command line's values or shows the inputs. Choosing another connection repeats the select,
 * connect and hook steps. Both ways end in lblEntrarClick, which closes the dialog with mrOk on
 * success. The chosen connection and the colours live in the global Local, and conexoes_ keeps the
 * same order as the rows of cmbConexao, so one index serves both.
 */
#include "shell/ufrmLogin.h"

#include "core/Local.h"
#include "core/services/LoginDoDialogo.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/app/Secrets.h"
#include "shell/TeclasDeEntrada.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One check shared by every login dialog. As a function-local static it exists from the first
// call, whichever module sets it first, and an empty function means that no check runs.
TfrmLogin::VerificacaoDeAtualizacao& verificacao()
{
    static TfrmLogin::VerificacaoDeAtualizacao fn;
    return fn;
}

// The eye on the password's right button: open when the password shows, struck when hidden.
QIcon olho(bool aberto)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
    // The brush comes after the outline on purpose: set earlier, it would fill the whole eye and
    // hide the pupil.
    p.setBrush(Qt::darkGray);
    p.drawEllipse(QRectF(6, 6, 4, 4));
    if (!aberto)
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    return QIcon(pixmap);
}

// Makes the label without a parent; the layouts built in the constructor give it one, and with it
// an owner.
QLabel* label(const QString& name, const QString& text = {})
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

} // namespace

// The click counts on release and only inside the label, so a press dragged off it can still be
// abandoned.
void TLabelClicavel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void TLabelClicavel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit hovered(true);
}

void TLabelClicavel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit hovered(false);
}

// Installs the new check and returns the former one, so that a caller can put it back later. An
// empty function turns the check off.
TfrmLogin::VerificacaoDeAtualizacao TfrmLogin::DefineVerificacaoDeAtualizacao(VerificacaoDeAtualizacao fn)
{
    return std::exchange(verificacao(), std::move(fn));
}

// Works on each channel by proportion, so black stays black. With f = 0.3, a channel of 100
// becomes 130, 200 gives 260 and is cut to 255, and 5 gives 6.5, which rounds to 6. The result is
// opaque, since the alpha of cor is not carried over.
QColor TfrmLogin::ClareiaCor(const QColor& cor, double f)
{
    auto canal = [f](int c) { return std::clamp(static_cast<int>(std::nearbyint(c + c * f)), 0, 255); };
    return QColor(canal(cor.red()), canal(cor.green()), canal(cor.blue()));
}

TfrmLogin::TfrmLogin(QWidget* parent)
    : TfrmSimples(parent), imgPrincipal(label(QStringLiteral("imgPrincipal"))),
      lblnmPrograma(label(QStringLiteral("lblnmPrograma"))), lbldsPrograma(label(QStringLiteral("lbldsPrograma"))),
      lblVersao(label(QStringLiteral("lblVersao"))), lblMensagens(label(QStringLiteral("lblMensagens"))),
      lblConexao(label(QStringLiteral("lblConexao"), QStringLiteral("Conexão"))), cmbConexao(new QComboBox),
      lblLogin(label(QStringLiteral("lblLogin"), QStringLiteral("Login"))), edtLogin(new QLineEdit),
      lblSenha(label(QStringLiteral("lblSenha"), QStringLiteral("Senha"))), edtSenha(new QLineEdit),
      actMostrarSenha(nullptr), lblFilial(label(QStringLiteral("lblFilial"), QStringLiteral("Filial"))),
      cmbFilial(new QComboBox), shpEntrar(new QFrame), lblEntrar(new TLabelClicavel(QStringLiteral("Entrar"))),
      ProgressBar1(new QProgressBar)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));
    QFont fonte(QStringLiteral("Calibri"));
    fonte.setBold(true);
    setFont(fonte);
    cmbConexao->setObjectName(QStringLiteral("cmbConexao"));
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    // The field starts hidden, which matches the struck eye given to actMostrarSenha below. The
    // two must change together.
    edtSenha->setEchoMode(QLineEdit::Password);
    cmbFilial->setObjectName(QStringLiteral("cmbFilial"));
    shpEntrar->setObjectName(QStringLiteral("shpEntrar"));
    lblEntrar->setObjectName(QStringLiteral("lblEntrar"));
    lblEntrar->setAlignment(Qt::AlignCenter);
    lblEntrar->setCursor(Qt::PointingHandCursor);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    actMostrarSenha = edtSenha->addAction(olho(false), QLineEdit::TrailingPosition);
    actMostrarSenha->setObjectName(QStringLiteral("actMostrarSenha"));

    auto* form = new QGridLayout;
    form->addWidget(lblnmPrograma, 0, 0, 1, 2);
    form->addWidget(lbldsPrograma, 1, 0, 1, 2);
    form->addWidget(lblConexao, 2, 0);
    form->addWidget(cmbConexao, 2, 1);
    form->addWidget(lblLogin, 3, 0);
    form->addWidget(edtLogin, 3, 1);
    form->addWidget(lblSenha, 4, 0);
    form->addWidget(edtSenha, 4, 1);
    form->addWidget(lblFilial, 5, 0);
    form->addWidget(cmbFilial, 5, 1);
    auto* entrarLayout = new QHBoxLayout(shpEntrar);
    entrarLayout->setContentsMargins(0, 0, 0, 0);
    entrarLayout->addWidget(lblEntrar);
    shpEntrar->setMinimumHeight(32);
    form->addWidget(shpEntrar, 6, 1);
    form->addWidget(ProgressBar1, 7, 0, 1, 2);
    form->addWidget(lblMensagens, 8, 0, 1, 2);
    form->addWidget(lblVersao, 9, 0, 1, 2);
    // Attaching the layout to the dialog reparents the widgets placed in it, which were all
    // created without a parent, so the dialog deletes them.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(imgPrincipal);
    layout->addLayout(form);

    // Creation, in order: clear the command-line fields; clear the status line; rewrite the
    // main connection with the default server; list the connections in the file's order.
    ParametroLogin.clear();
    ParametroSenha.clear();
    ParametroFilial = 0;
    FecharComOK = false;
    QFont antialiased = lblEntrar->font();
    antialiased.setStyleStrategy(QFont::PreferAntialias);
    lblEntrar->setFont(antialiased);
    lblnmPrograma->setFont(antialiased);
    lblMensagens->clear();

    // Written before the sections are read, so the list below already shows the main connection
    // with the default server and database. Whatever those two keys held before is replaced each
    // time the dialog is created.
    Local->Servidor = Local->ServidorPadrao();
    Local->Ini->WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor"), Local->Servidor);
    Local->Ini->WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Database"),
                            QStringLiteral("dbZuzuzorodiz"));
    for (const QString& secao : Local->Ini->ReadSections()) {
        if (!secao.startsWith(QStringLiteral("Conexao.")))
            continue;
        // The prefix "Conexao." has 8 characters, so "Conexao.Principal" is listed as "Principal".
        TConexao c{secao.mid(8), Local->Ini->ReadString(secao, QStringLiteral("Servidor")),
                   Local->Ini->ReadString(secao, QStringLiteral("Database"))};
        conexoes_.append(c);
        cmbConexao->addItem(c.NomeDaConexao);
    }
    if (!conexoes_.isEmpty())
        cmbConexao->setCurrentIndex(0);
    // With a single connection there is nothing to choose, so the label and the box stay hidden.
    // MostraEntradas applies the same rule.
    lblConexao->setVisible(conexoes_.size() > 1);
    cmbConexao->setVisible(conexoes_.size() > 1);

    // The activated signal comes only from the user's choice. Setting the index in code, as
    // FormActivate does, therefore does not start a second connection.
    connect(cmbConexao, &QComboBox::activated, this, [this](int index) { cmbConexaoChange(index); });
    connect(lblEntrar, &TLabelClicavel::clicked, this, [this] { lblEntrarClick(); });
    connect(lblEntrar, &TLabelClicavel::hovered, this, [this](bool inside) { pintaEntrar(inside ? 0.3 : 0.2); });
    connect(actMostrarSenha, &QAction::triggered, this, [this] {
        // The new state comes from the current echo mode, so no separate flag can drift from what
        // the field shows.
        const bool mostrar = edtSenha->echoMode() == QLineEdit::Password;
        edtSenha->setEchoMode(mostrar ? QLineEdit::Normal : QLineEdit::Password);
        actMostrarSenha->setIcon(olho(mostrar));
    });
    // Keys reach FormKeyDown also through the inputs themselves, whatever the screen-wide
    // key preview did with an earlier key.
    for (QWidget* w : std::initializer_list<QWidget*>{edtLogin, edtSenha, cmbFilial})
        w->installEventFilter(this);
}

TfrmLogin::~TfrmLogin() = default;

// Paints the shape behind "Entrar" with the system colour, lightened by f; 0 gives the plain
// colour. The selector names shpEntrar because a QLabel is also a QFrame: without the name, the
// label inside would get the border and background too.
void TfrmLogin::pintaEntrar(double f)
{
    const QColor cor = f > 0 ? ClareiaCor(Local->CorSistema, f) : Local->CorSistema;
    shpEntrar->setStyleSheet(QStringLiteral("QFrame#shpEntrar { background-color: %1; border: 1px solid %1; "
                                            "border-radius: 8px; }")
                                 .arg(cor.name()));
}

void TfrmLogin::FormShow()
{
    // A dialog can be shown more than once; the flag keeps the connection sequence to the first
    // time.
    if (ativado_)
        return;
    ativado_ = true;
    // Activation runs once the dialog is on screen, so that the status line shows.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

// Shows or hides the login inputs together. The connection box also needs more than one entry,
// counted here again because the command line may have added one since the constructor ran.
void TfrmLogin::MostraEntradas(bool mostrar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblLogin, edtLogin, lblSenha, edtSenha, lblFilial, cmbFilial,
                                                      shpEntrar, lblEntrar})
        w->setVisible(mostrar);
    lblConexao->setVisible(mostrar && conexoes_.size() > 1);
    cmbConexao->setVisible(mostrar && conexoes_.size() > 1);
}

// Copies the entry into Local, which callers do before Conecta. The index is not checked here: it
// must be a valid row of conexoes_, which ConexaoDaLinhaDeComando returns and cmbConexaoChange
// tests for.
void TfrmLogin::selecionaConexao(int index)
{
    const TConexao& c = conexoes_[index];
    Local->Conexao = c;
    Local->Servidor = c.Servidor;
    Local->DataBase = c.Database;
}

// The entry of the server and database the command line names (without Database=, the
// default one). One that Config.ini does not list joins the list under its database's name:
// the login connects to what was named, never to another database in its place. Neither
// named: the first entry.
int TfrmLogin::ConexaoDaLinhaDeComando()
{
    if (ParametroServidor.isEmpty() && ParametroDatabase.isEmpty())
        return 0;
    const QString database = ParametroDatabase.isEmpty() ? QStringLiteral("dbZuzuzorodiz") : ParametroDatabase;
    // Server and database must both match, with upper and lower case told apart. The name test
    // further down ignores case instead, so two entries never differ by case alone.
    for (int i = 0; i < conexoes_.size(); ++i) {
        if (conexoes_[i].Servidor == ParametroServidor && conexoes_[i].Database == database)
            return i;
    }
    // A section name of plain characters, not taken by another entry.
    QString base = database;
    // Spaces, brackets and other marks are dropped from the name only; the entry itself keeps the
    // database exactly as it was given.
    base.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    if (base.isEmpty())
        base = QStringLiteral("LinhaDeComando");
    QString nome = base;
    const auto tomado = [this](const QString& n) {
        return std::any_of(conexoes_.cbegin(), conexoes_.cend(),
                           [&n](const TConexao& c) { return c.NomeDaConexao.compare(n, Qt::CaseInsensitive) == 0; });
    };
    // Numbering starts at 2. If "vendas" is taken the entry becomes "vendas-2", and if that is
    // taken too, "vendas-3".
    for (int n = 2; tomado(nome); ++n)
        nome = base + u'-' + QString::number(n);
    // The list and the box grow together, which keeps their indexes equal. Nothing is written to
    // the file yet, so a mistyped server that never answers leaves no trace there.
    conexoes_.append(TConexao{nome, ParametroServidor, database});
    cmbConexao->addItem(nome);
    conexaoNova_ = static_cast<int>(conexoes_.size()) - 1;
    return conexaoNova_;
}

// Once the named connection answered, Config.ini keeps it, so that the next login lists it.
void TfrmLogin::GuardaConexaoNova(int index)
{
    // Both tests matter: conexaoNova_ is -1 when nothing is waiting, and an index of -1 would
    // otherwise match it.
    if (index != conexaoNova_ || index < 0)
        return;
    const TConexao& c = conexoes_[index];
    const QString secao = QStringLiteral("Conexao.") + c.NomeDaConexao;
    Local->Ini->WriteString(secao, QStringLiteral("Servidor"), c.Servidor);
    Local->Ini->WriteString(secao, QStringLiteral("Database"), c.Database);
    // Forgets the entry once written, so connecting to it again does not write the file a second
    // time.
    conexaoNova_ = -1;
}

// The main sequence, run once from FormShow. Order matters: the connection is chosen before
// Conecta, the new entry is kept only after it answered, and the branches are read only once
// AposConectar has let the login go on. Each early return before the inputs appear has already set
// a modal result, here or in AposConectar.
void TfrmLogin::FormActivate()
{
    lblnmPrograma->setText(Local->nmSistema);
    lblnmPrograma->setStyleSheet(QStringLiteral("color: %1;").arg(Local->CorSistema.name()));
    lbldsPrograma->setText(Local->dsSistema);
    lblVersao->setText(QStringLiteral("Versão ") + Local->Versao);
    pintaEntrar(0);
    lblEntrar->setStyleSheet(QStringLiteral("color: %1;").arg(Local->CorFontesLogin.name()));
    // Nothing can be typed until a connection exists, since the branches come from its database.
    MostraEntradas(false);
    ProgressBar1->setVisible(false);

    if (conexoes_.isEmpty()) {
        Local->MSG_OK(
            QStringLiteral("Não foi encontrada nenhuma configuração de conexão.\nEntre em contato com o ZPK."), true);
        EncerrarPrograma = true;
        setModalResult(mrCancel);
        return;
    }
    const int escolhida = ConexaoDaLinhaDeComando();
    cmbConexao->setCurrentIndex(escolhida);
    selecionaConexao(escolhida);

    if (!Conecta(QStringLiteral("Localizando servidor..."),
                 QStringLiteral("ERRO: Não foi possível conectar ao banco de dados."))) {
        setModalResult(mrCancel);
        return;
    }
    GuardaConexaoNova(escolhida);
    // A login the command line names entirely: what the connection's followers read, the
    // branches and the user go to the server together on PostgreSQL, each taken as the login
    // goes (the user's reading only when the branch named is the one chosen). SQLite has no
    // round trip to save, and a read left unread there would hold the database's read lock
    // while a message is on screen.
    const bool logaJa = !ParametroLogin.isEmpty() && !ParametroSenha.isEmpty() && ParametroFilial > 0;
    // Declared at this level so that it lives until the method returns, covering AposConectar, the
    // branch list and the login, which take their results from it.
    std::optional<exq::db::ReadsAhead> antes;
    if (logaJa && DM->ADOConnection1.engine() == exq::db::Engine::Postgres) {
        QList<exq::db::Connection::Statement> leituras;
        if (LeiturasAoConectar)
            leituras = LeiturasAoConectar();
        // The followers' reads go first and the login's after them, the same order in which
        // AposConectar and lblEntrarClick come to need them.
        leituras << exq::login::LeiturasDoLogin(ParametroLogin, ParametroFilial);
        antes.emplace(DM->ADOConnection1, leituras);
    }
    if (!AposConectar())
        return;

    if (logaJa) {
        // Row 0 is only the prompt. If the named branch is not among those the login may enter,
        // the first real one, row 1, is taken.
        PreencheFiliais(ParametroLogin, ParametroFilial);
        if (cmbFilial->currentIndex() <= 0 && cmbFilial->count() > 1)
            cmbFilial->setCurrentIndex(1);
        lblEntrarClick();
        return;
    }
    // A login without password (a restart hands one over) fills the login and the branch, and
    // only the password is asked.
    const QString loginRecebido = ParametroLogin;
    const int filialRecebida = ParametroFilial;
    ParametroLogin.clear();
    ParametroSenha.clear();
    ParametroFilial = 0;
    MostraEntradas(true);
    lblMensagens->setText(QStringLiteral("Digite seu login e senha para acesso ao sistema"));
    if (loginRecebido.isEmpty()) {
        edtLogin->setFocus();
        return;
    }
    edtLogin->setText(loginRecebido);
    // Records the text as already handled, so that leaving the field unchanged does not refill the
    // branches and lose the one handed over.
    LoginTemp = loginRecebido;
    PreencheFiliais(loginRecebido, filialRecebida);
    edtSenha->setFocus();
}

bool TfrmLogin::Conecta(const QString& status, const QString& aoFalhar)
{
    lblMensagens->setText(status);
    // Paints at once, because the connection below blocks the event loop and the status would
    // otherwise not be seen.
    repaint();
    // The status stays on screen for the pause, which the connection and its checks fill
    // instead of following it.
    QElapsedTimer pausa;
    pausa.start();
    // Sleeps only for what is left of the pause. With 1000 ms, a connection that took 300 ms waits
    // 700 more, and one that took 1200 ms does not wait.
    const auto terminaPausa = [&] {
        const qint64 resta = EsperaAoConectarMs - pausa.elapsed();
        if (resta > 0)
            QThread::msleep(static_cast<unsigned long>(resta));
    };
    QString erro;
    bool conectado = false;
    try {
        conectado = Local->ConectaBD(erro);
        exq::PrimeiroAcesso primeiro;
        if (conectado) {
            // A new database gets its first branch and administrator now.
            primeiro = exq::PreparaPrimeiroAcesso(
                DM->ADOConnection1, exq::secrets::value(QString::fromLatin1(exq::kVariavelSenhaAdministrador)));
        }
        // The pause ends before any message opens, on this path and on the exception path alike.
        terminaPausa();
        // Shown only when the password was generated here; one supplied through the configured
        // secret leaves senhaGerada empty and is not displayed.
        if (primeiro.criado && !primeiro.senhaGerada.isEmpty())
            Local->MSG_OK(QStringLiteral("Banco de dados novo: foi criado o primeiro administrador.\n\n"
                                         "Login: %1\nSenha: %2\nFilial: %3\n\n"
                                         "Anote esta senha agora: ela não será mostrada novamente.")
                              .arg(primeiro.login, primeiro.senhaGerada, exq::FilialInicial()),
                          false);
    } catch (const std::exception& e) {
        terminaPausa();
        lblMensagens->clear();
        erro = QString::fromUtf8(e.what());
        // An exception after the connection opened, such as one while preparing the first access,
        // still counts as a failed connection for the caller.
        conectado = false;
    }
    // One message says what failed and why.
    if (!erro.isEmpty())
        Local->MSG_OK(conectado || aoFalhar.isEmpty() ? QStringLiteral("Erro: ") + erro
                                                      : aoFalhar + QStringLiteral("\n\n") + erro,
                      true);
    else if (!conectado && !aoFalhar.isEmpty())
        Local->MSG_OK(aoFalhar, true);
    // Outcomes by case: connected with a text in erro shows "Erro: " and still returns true;
    // failed with a reason shows aoFalhar, a blank line and the reason; failed without one shows
    // aoFalhar alone, or nothing if that is empty too.
    return conectado;
}

// Runs the update check first and AoConectar second, so a program about to end does not load
// anything from the database. A false return means the dialog is already closing and the caller
// must stop.
bool TfrmLogin::AposConectar()
{
    if (verificacao() && !verificacao()(*this)) {
        EncerrarPrograma = true;
        setModalResult(mrCancel);
        return false;
    }
    if (AoConectar) {
        AoConectar(*this);
        // Applied again because AoConectar may have replaced the colour that FormActivate used.
        lblEntrar->setStyleSheet(QStringLiteral("color: %1;").arg(Local->CorFontesLogin.name()));
    }
    return true;
}

void TfrmLogin::cmbConexaoChange(int index)
{
    // An index outside the list must not reach selecionaConexao, which uses it unchecked.
    if (index < 0 || index >= conexoes_.size())
        return;
    selecionaConexao(index);
    if (Conecta(QStringLiteral("Localizando servidor: ") + conexoes_[index].NomeDaConexao,
                QStringLiteral("Não foi possível conectar! Escolha outro servidor."))) {
        GuardaConexaoNova(index);
        AposConectar();
        lblMensagens->setText(QStringLiteral("Digite seu login e senha para acesso ao sistema"));
    }
}

void TfrmLogin::PreencheFiliais(const QString& login, int filialDesejada)
{
    // The branches and the one stored for the user in one reading.
    const exq::FiliaisDoLogin lidas = exq::FiliaisVisiveis(DM->ADOConnection1, login);
    {
        // Silences the box while it is emptied and refilled, so listeners don't see passing
        // selections. The block ends before the final setCurrentIndex, which does signal.
        const QSignalBlocker quieto(cmbFilial);
        cmbFilial->clear();
        cmbFilial->addItem(QStringLiteral("-- Selecione sua filial --"), 0);
        for (const exq::FilialVisivel& f : lidas.filiais)
            cmbFilial->addItem(exq::trimBlanks(f.nmFilial), f.idFilial);
    }
    const int idFilialAtual = lidas.idFilialAtual;
    int index = -1;
    // The first case that applies decides alone. A count of 2 means the prompt plus a single
    // branch. With branches 3 and 5 listed and 7 wished for, findData gives -1 and the prompt is
    // selected; the stored branch is not tried.
    if (filialDesejada > 0)
        index = cmbFilial->findData(filialDesejada, exq::KeyRole);
    else if (cmbFilial->count() == 2)
        index = 1;
    else if (idFilialAtual > 0)
        index = cmbFilial->findData(idFilialAtual, exq::KeyRole);
    cmbFilial->setCurrentIndex(index > 0 ? index : 0);
}

// Serves the click, the Enter key and the command line's login. Each value may come from the field
// or from its Parametro, so the hidden, empty inputs do not stop a login named on the command
// line.
void TfrmLogin::lblEntrarClick()
{
    if (ParametroLogin.isEmpty() && edtLogin->text().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Digite o login do usuário."), true);
        edtLogin->setFocus();
        return;
    }
    if (ParametroSenha.isEmpty() && edtSenha->text().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Digite a senha do usuário."), true);
        edtSenha->setFocus();
        return;
    }
    if (cmbFilial->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione uma filial."), true);
        return;
    }
    // Login and password come from the same source: once anything is typed in either field, both
    // are taken from the fields, and a typed login is never paired with the command line's
    // password.
    const bool digitados = !edtLogin->text().isEmpty() || !edtSenha->text().isEmpty();
    const QString login = digitados ? edtLogin->text() : ParametroLogin;
    QString senha = digitados ? edtSenha->text() : ParametroSenha;
    // Used once: a refused command-line login goes on with typed values.
    ParametroSenha.clear();

    // Stays false when Fazer_Login throws, so an error follows the same path as a refusal after
    // its message.
    bool ok = false;
    try {
        // The chosen branch is stored by the login itself, once every check has passed.
        ok = exq::login::Fazer_Login(*Local, login, senha, cmbFilial->currentData(exq::KeyRole).toInt(),
                                     QStringLiteral("Login ínválido!"));
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()), true);
    }
    senha.clear();
    if (ok) {
        MostraEntradas(false);
        edtSenha->clear();
        FecharComOK = true;
        // Closes on the next turn of the event loop. The handler that led here, FormActivate
        // included, finishes first and releases its read-ahead.
        QTimer::singleShot(0, this, [this] { setModalResult(mrOk); });
        return;
    }
    if (!ParametroLogin.isEmpty()) {
        // The command line's login was refused: let the user type.
        edtLogin->setText(ParametroLogin);
        // Cleared so that this runs once: after a later refusal the typed login stays as it is.
        ParametroLogin.clear();
        ParametroFilial = 0;
        MostraEntradas(true);
        lblMensagens->setText(QStringLiteral("Digite seu login e senha para acesso ao sistema"));
    }
    edtLogin->setFocus();
}

// Handles keys for the three inputs, and for edtLogin also watches the focus to keep the branch
// list in step with the login. A key that FormKeyDown used goes no further.
bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == edtLogin) {
        if (event->type() == QEvent::FocusIn) {
            LoginTemp = edtLogin->text();
        } else if (event->type() == QEvent::FocusOut && edtLogin->text() != LoginTemp) {
            // Stored before the read, so the same text does not ask the database again if the read
            // fails or its message moves the focus. Going from "ana" to "bia" reads once, while
            // leaving "ana" untouched reads nothing.
            LoginTemp = edtLogin->text();
            try {
                PreencheFiliais(edtLogin->text(), 0);
            } catch (const std::exception& e) {
                Local->MSG_OK(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()), true);
            }
        }
    }
    return TfrmSimples::eventFilter(watched, event);
}

bool TfrmLogin::FormKeyDown(QKeyEvent* event)
{
    // Enter in the password logs in once the user and the branch are there (a restart hands
    // both over): the branch need not be visited to press Enter again.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && edtSenha->hasFocus() && !edtLogin->text().trimmed().isEmpty() && cmbFilial->currentIndex() >= 0) {
        lblEntrarClick();
        return true;
    }
    // TeclasDeEntrada gets the key first and the base form only if it was not used; true tells
    // eventFilter to swallow it.
    return exq::TeclasDeEntrada(*this, event, {edtLogin, edtSenha, cmbFilial}, [this] { lblEntrarClick(); }) ||
           TfrmSimples::FormKeyDown(event);
}
