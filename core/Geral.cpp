/*
 * Prepares the session at start, opens its database and gives screens their messages, windows and
 * small queries. Create runs first: it settles the working folder and builds the Ini and
 * Implantacao objects from it, and the connection settings are later read from Implantacao.
 * ConectaBD and PreparaBD share Conecta, which turns Servidor and DataBase into settings, opens
 * DM's connection and then checks or upgrades the schema; Volte and DataServidor query that same
 * connection. Screens open along two paths: CriaFormOf looks first for an open MDI child of the
 * class, while CriaFormSP makes a new free window whose choice ConsultaChave reads from Coringa.
 */
#include "core/Geral.h"

#include "core/DialogService.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/services/ServidoresPermitidos.h"
#include "core/uDM.h"
#include "core/ufrmCarregando.h"
#include "core/ufrmSimples.h"
#include "core/widgets/ScreenFit.h"
#include "platform/app/FileNames.h"
#include "platform/app/IntegerSetting.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <limits>

namespace {

// These keys serve both the seeding below and the reads through Implantacao, so a key changed here
// changes in both places.
const QString kSettingDefaultServer = QStringLiteral("BancoDeDados/ServidorPadrao");
const QString kSettingPgUser = QStringLiteral("PostgreSQL/Usuario");
const QString kSettingPgPassword = QStringLiteral("PostgreSQL/Senha");
// The account that owns the schema; only the administrator's set-up connects with it (empty:
// the set-up uses the workstations' account, for deployments with a single account).
const QString kSettingPgOwner = QStringLiteral("PostgreSQL/UsuarioDono");
const QString kSettingPgOwnerPassword = QStringLiteral("PostgreSQL/SenhaDono");
// Root certificate that a server reached over TCP must be signed by (empty: libpq's own,
// ~/.postgresql/root.crt).
const QString kSettingPgRootCertificate = QStringLiteral("PostgreSQL/CertificadoRaiz");
const QString kSettingPgLockTimeout = QStringLiteral("PostgreSQL/TempoLimiteBloqueioMs");
const QString kSettingPgStatementTimeout = QStringLiteral("PostgreSQL/TempoLimiteComandoMs");
const QString kSettingWebServer = QStringLiteral("ServidorWeb/Endereco");
const QString kSettingCopyright = QStringLiteral("Programa/Copyright");

// The lambda runs while the program's static objects are initialised, so the defaults are
// registered before Create builds Implantacao. It must stay below the key constants, because
// objects in one source file are initialised from top to bottom and it uses their values.
const bool seededGeral = [] {
    exq::DeploymentSettings::seed(kSettingDefaultServer, QString());
    exq::DeploymentSettings::seed(kSettingPgUser, QString());
    exq::DeploymentSettings::seed(kSettingPgPassword, QString());
    exq::DeploymentSettings::seed(kSettingPgOwner, QString());
    exq::DeploymentSettings::seed(kSettingPgOwnerPassword, QString());
    exq::DeploymentSettings::seed(kSettingPgRootCertificate, QString());
    // Both time-outs are in milliseconds: 15000 is 15 seconds for a lock, 600000 is 10 minutes for
    // a statement.
    exq::DeploymentSettings::seed(kSettingPgLockTimeout, 15000);
    exq::DeploymentSettings::seed(kSettingPgStatementTimeout, 600000);
    exq::ServidoresPermitidos::semeiaEndereco(kSettingWebServer, QStringLiteral("https://www.zuzuzorodiz.com.br"));
    exq::DeploymentSettings::seed(kSettingCopyright, QStringLiteral("Zuzuzorodiz"));
    return true;
}();

// Adds a slash only when the path lacks one, so "/a" and "/a/" both give "/a/". An empty path
// would become "/", the root folder, which is why SalvaTextoSQL and the first candidate in
// ResolvePastaTemporaria test for empty before calling.
QString withSeparator(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Exequorio") : name;
}

// "host", "host:port", "/socket/folder" or "/socket/folder:port".
exq::db::ConnectionSettings postgresSettings(const QString& servidor, const QString& database)
{
    // The port is the run of digits after the last colon: "db1:5433" gives host "db1" and port
    // 5433, while "db1" does not match and keeps port 0, meaning that none was given.
    // MensagemDeFalhaAoAbrir relies on that 0 to leave the port out of its text.
    QString host = servidor.trimmed();
    int port = 0;
    static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d+)$"));
    const auto match = withPort.match(host);
    if (match.hasMatch()) {
        host = match.captured(1);
        port = match.captured(2).toInt();
    }
    // PostgreSQL folds unquoted names to lower case, so a database created as dbZuzuzorodiz
    // without quotes is found only as "dbzuzuzorodiz".
    return exq::db::ConnectionSettings::postgres(host, port, database.toLower());
}

// A refused opening in a sentence that names the file or server and what to do; the engine's
// own text follows it.
QString MensagemDeFalhaAoAbrir(const exq::db::ConnectionSettings& settings, const QString& detalhe)
{
    QString frase;
    if (settings.engine == exq::db::Engine::Sqlite) {
        frase = QStringLiteral("O arquivo %1 não pôde ser aberto como banco de dados. Verifique se é o arquivo "
                               "certo ou restaure a sua cópia de segurança; para começar um banco novo, mova o "
                               "arquivo para outra pasta e abra o programa de novo.")
                    .arg(settings.sqliteFile);
    } else {
        const QString servidor =
            settings.port > 0 ? QStringLiteral("%1:%2").arg(settings.host).arg(settings.port) : settings.host;
        frase = QStringLiteral("Não foi possível conectar ao banco de dados %1 no servidor PostgreSQL %2. Verifique "
                               "se o servidor está no ar, se o endereço da conexão (Servidor em Config.ini ou "
                               "Implantacao.ini) está certo e se o usuário do banco tem acesso a ele.")
                    .arg(settings.database, servidor);
    }
    // The engine's text is appended after the placeholders are filled, so a "%1" inside it stays
    // as it is.
    return frase + QStringLiteral("\n\nDetalhe: ") + detalhe;
}

} // namespace

TGeral::~TGeral()
{
    CarregandoFechar();
}

bool TGeral::NumeroDeVersaoDoSistema(QString& Versao1, QString& Versao2, QString& Versao3, QString& Versao4)
{
    extern const char* const kExequorioVersion;
    const QStringList parts = QString::fromLatin1(kExequorioVersion).split(u'.');
    if (parts.size() != 4)
        return false;
    // All the parts are checked before the first output is written; assigning inside this loop
    // could leave the caller with half a version.
    for (const QString& part : parts) {
        bool ok = false;
        part.toUInt(&ok);
        if (!ok)
            return false;
    }
    Versao1 = QString::number(parts[0].toUInt());
    Versao2 = QString::number(parts[1].toUInt());
    Versao3 = QString::number(parts[2].toUInt());
    Versao4 = QString::number(parts[3].toUInt());
    return true;
}

QString TGeral::ResolvePastaTemporaria(const QString& commonDataFolder, const QString& programFolder,
                                       const QString& nomeDaPasta, QString* aviso)
{
    // With a data folder "/home/u/share" and the name "X", the candidate is
    // "/home/u/share/Zuzuzorodiz/X/"; the fallback has the same tail below the program's folder.
    const QString below = QStringLiteral("Zuzuzorodiz/") + nomeDaPasta + u'/';
    QString candidate;
    if (!commonDataFolder.isEmpty()) {
        candidate = withSeparator(commonDataFolder) + below;
        // mkpath also succeeds when the folder already exists, so writing permission has to be
        // tested separately. A folder that exists but is read-only leads to the fallback.
        if (QDir().mkpath(candidate) && QFileInfo(candidate).isWritable())
            return candidate;
    }
    const QString fallback = withSeparator(programFolder) + below;
    if (!QDir().mkpath(fallback) || !QFileInfo(fallback).isWritable()) {
        throw exq::db::DbError(
            QStringLiteral("Não foi possível criar nem gravar a pasta de trabalho do programa.\n"
                           "Pastas tentadas: %1\n%2\n"
                           "Dê ao usuário permissão de escrita em uma delas e abra o programa novamente.")
                .arg(candidate.isEmpty() ? QStringLiteral("(pasta de dados do usuário não definida)") : candidate,
                     fallback));
    }
    // Reached only on the fallback. When the first folder works, `aviso` is left untouched, so its
    // caller should pass in an empty text.
    if (aviso) {
        *aviso = QStringLiteral("A pasta de trabalho %1 não pôde ser usada; o programa está usando a pasta %2, "
                                "ao lado do programa. Configurações e o banco de dados embutido ficam nela.")
                     .arg(candidate.isEmpty() ? QStringLiteral("de dados do usuário") : candidate, fallback);
    }
    return fallback;
}

// The order matters: NomeDaPastaTemporaria must already be set by the derived class,
// PastaTemporaria must exist before Ini and Implantacao are built on it, and Implantacao before
// any setting is read, ServidorPadrao included.
void TGeral::Create()
{
    Permissoes.clear();
    Negacoes.clear();
    NumeroDeVersaoDoSistema(nnVersao1, nnVersao2, nnVersao3, nnVersao4);
    Versao = nnVersao1 + u'.' + nnVersao2 + u'.' + nnVersao3 + u'.' + nnVersao4;
    PastaTemporaria =
        ResolvePastaTemporaria(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                               QCoreApplication::applicationDirPath(), NomeDaPastaTemporaria, &AvisoPastaTemporaria);
    Ini = std::make_unique<exq::TIniFile>(PastaTemporaria + QStringLiteral("Config.ini"));
    Implantacao = std::make_unique<exq::DeploymentSettings>(PastaTemporaria);
    PaginaDeSuporte = Implantacao->text(kSettingWebServer) + QStringLiteral("/Portal");
    Copyright = Implantacao->text(kSettingCopyright);
    Servidor = ServidorPadrao();
    DataBase = QStringLiteral("dbZuzuzorodiz");
    diHistoricoAtual.clear();
}

// Dereferences Implantacao without a test, so it may be called only after Create has built it.
QString TGeral::ServidorPadrao() const
{
    return Implantacao->text(kSettingDefaultServer);
}

exq::db::ConnectionSettings TGeral::ConfiguracaoDaConexao(bool comoDono) const
{
    exq::db::ConnectionSettings settings;
    if (Servidor.trimmed().isEmpty()) {
        QString file = DataBase.trimmed();
        // Drops every character except ASCII letters, digits, "_" and "-", so the name can hold no
        // dot or slash and the file stays directly in the working folder. "../db 1" becomes "db1",
        // which also means that names differing only in dropped characters share one file.
        file.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
        if (file.isEmpty())
            throw exq::db::DbError(QStringLiteral("Nome de banco de dados inválido: %1").arg(DataBase));
        settings = exq::db::ConnectionSettings::sqlite(PastaTemporaria + file + QStringLiteral(".sqlite"));
    } else {
        settings = postgresSettings(Servidor, DataBase);
        settings.user = Implantacao->text(kSettingPgUser);
        settings.password = Implantacao->text(kSettingPgPassword);
        // A deployment with one account for all runs the set-up with that account.
        if (comoDono && !Implantacao->text(kSettingPgOwner).isEmpty()) {
            // User and password are replaced together, and only when an owner is configured; the
            // choice depends on the owner's name alone, so an owner with an empty password is
            // still used.
            settings.user = Implantacao->text(kSettingPgOwner);
            settings.password = Implantacao->text(kSettingPgOwnerPassword);
        }
        settings.rootCertificate = Implantacao->text(kSettingPgRootCertificate);
        constexpr int kMaxMs = std::numeric_limits<int>::max();
        settings.lockTimeoutMs = exq::integerSetting(*Implantacao, kSettingPgLockTimeout, 0, kMaxMs);
        // Migrations may take long: the administrator's set-up has no statement time-out.
        settings.statementTimeoutMs =
            comoDono ? 0 : exq::integerSetting(*Implantacao, kSettingPgStatementTimeout, 0, kMaxMs);
    }
    // Set for both engines, after the branches, because each branch assigns a whole new settings
    // object.
    settings.applicationName = nmSistema;
    return settings;
}

bool TGeral::ConectaBD(QString& Erro)
{
    return Conecta(Erro, false);
}

bool TGeral::PreparaBD(QString& Erro)
{
    return Conecta(Erro, true);
}

// Reports failures through `Erro` and false rather than by throwing. The inner try covers only the
// opening and the first read, where naming the file or server helps the user; an invalid database
// name or a schema error goes straight to the outer catch and keeps its own text.
bool TGeral::Conecta(QString& Erro, bool comoDono)
{
    Erro.clear();
    try {
        const exq::db::ConnectionSettings settings = ConfiguracaoDaConexao(comoDono);
        try {
            DM->ADOConnection1.open(settings);
            // SQLite reads a file only when asked: reading its schema proves it is a database.
            if (settings.engine == exq::db::Engine::Sqlite)
                DM->ADOConnection1.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        } catch (const std::exception& e) {
            throw exq::db::DbError(MensagemDeFalhaAoAbrir(settings, QString::fromUtf8(e.what())));
        }
        // The embedded database is upgraded on each connection, as no administrator set-up is
        // needed for it. On a server only the owner's run upgrades; a workstation only checks, and
        // an exception from that check makes the connection attempt return false.
        if (settings.engine == exq::db::Engine::Sqlite || comoDono)
            exq::db::upgradeSchema(DM->ADOConnection1);
        else
            exq::db::checkSchema(DM->ADOConnection1);
        // Both ran the synchronisers, the rights' operation codes among them.
        return true;
    } catch (const std::exception& e) {
        Erro = QString::fromStdString(e.what());
        return false;
    }
}

int TGeral::MSG_OK(const QString& Texto, bool IconeDeErro) const
{
    return exq::DialogService::current().message(applicationTitle(), Texto,
                                                 IconeDeErro ? exq::DialogService::Icon::Error
                                                             : exq::DialogService::Icon::Information);
}

int TGeral::MSG_SIM_NAO(const QString& Texto) const
{
    return exq::DialogService::current().question(applicationTitle(), Texto);
}

// Shows the window without blocking, so the caller can go on with its long work and later call
// CarregandoFechar.
void TGeral::MSG_Carregando(const QString& PStr)
{
    QWidget* over = AreaMDI ? AreaMDI->window() : QApplication::activeWindow();
    auto* window = new TfrmCarregando(over);
    LCarregando = window;
    window->SetMensagem(PStr);
    window->show();
    // show() only queues the painting; repaint() draws at once, so the message is visible even if
    // the caller does not return to the event loop.
    window->repaint();
}

// May be called with no window open. LCarregando is a QPointer, so it is already null if the
// window was destroyed in the meantime.
void TGeral::CarregandoFechar()
{
    if (LCarregando)
        LCarregando->close();
    LCarregando = nullptr;
}

void TGeral::SalvaTextoSQL(const QString& textoSQL, const QString& NomeArquivo, const QString& DiretorioAlternativo,
                           const exq::db::SqlParams& parametros) const
{
    QString folder = DiretorioAlternativo;
    // The folder argument wins over Config.ini. Ini is tested because it is null until Create has
    // run.
    if (folder.isEmpty() && Ini)
        folder = Ini->ReadString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"));
    if (folder.isEmpty())
        return;
    folder = withSeparator(QDir::fromNativeSeparators(folder));
    const QString target = folder + Sistema + u'_' + exq::outsideBaseName(NomeArquivo);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // midway leaves an earlier file of that name intact.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw exq::db::DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(target, file.errorString()));
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << textoSQL << u'\n';
    // Bound values follow the statement as SQL comment lines, for example "-- id = 42".
    for (const auto& [name, value] : parametros.items())
        out << QStringLiteral("-- %1 = %2\n").arg(name, exq::db::toBindable(value).toString());
    // The stream keeps text in its own buffer; without this flush before the commit, the end of
    // the text could be missing from the file.
    out.flush();
    // SQL text may hold personal data: only its owner may read it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A write error above also makes commit fail, so this one test covers the writes too.
    if (!file.commit())
        throw exq::db::DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(target, file.errorString()));
}

// The registry is asked for a screen only if CriaFormOf finds none open, since the lambda is not
// run before that.
int TGeral::CriaForm(const QString& className, TfrmSimples*& frm, bool modal)
{
    return CriaFormOf(
        className, [className] { return ScreenRegistry::create(className); }, frm, modal);
}

// When an open child is found, 0 is returned even for a modal request and `frm` keeps what the
// caller put in it, so it must not be taken for the open screen. The CriaForm template starts from
// null and therefore hands back null in that case.
int TGeral::CriaFormOf(const QString& className, const std::function<TfrmSimples*()>& factory, TfrmSimples*& frm,
                       bool modal)
{
    if (AreaMDI) {
        const QList<QMdiSubWindow*> children = AreaMDI->subWindowList(QMdiArea::CreationOrder);
        // Runs from the newest child to the oldest, so the latest one wins if several have the
        // same class. The name must equal the one in the screen's Qt meta-object.
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            QWidget* screen = children[i]->widget();
            if (screen && className == QLatin1String(screen->metaObject()->className())) {
                // Back from minimised; a maximised or placed screen comes to the front as it is.
                if (children[i]->isMinimized())
                    children[i]->showNormal();
                AreaMDI->setActiveSubWindow(children[i]);
                return 0;
            }
        }
    }
    // Cleared first so that, if the factory throws, the caller is left with null and not an old
    // pointer.
    frm = nullptr;
    frm = factory(); // an error in the constructor goes on to the caller
    if (!frm)
        throw exq::db::DbError(QStringLiteral("A janela %1 não está disponível nesta versão.").arg(className));
    if (modal) {
        const int result = frm->exec();
        // A modal screen frees itself once its caller is back in the event loop, so that the
        // caller can still read what it chose.
        frm->deleteLater();
        return result;
    }
    if (!AreaMDI) {
        // The window deletes itself when closed, so the caller's `frm` is valid only until then.
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->show();
        return -1;
    }
    exq::screen::MostraComoFilha(AreaMDI, frm);
    return -1;
}

// Unlike CriaFormOf, this does not look for an open screen: each call makes a new one, placed at
// Left and Top before it is shown.
int TGeral::CriaFormSP(const QString& className, TfrmSimples*& frm, bool modal, bool Consulta, int Left, int Top)
{
    frm = nullptr;
    frm = exq::frames::CriaTelaDeConsulta(className, Consulta);
    frm->move(Left, Top);
    if (modal) {
        // The screen could be destroyed while exec runs its own event loop; a QPointer then turns
        // null, where the plain pointer would dangle.
        const QPointer<TfrmSimples> tela = frm;
        const int result = frm->exec();
        exq::frames::LiberaConsulta(tela);
        return result;
    }
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->show();
    return -1;
}

std::optional<int> TGeral::ConsultaChave(const QString& className, bool Consulta, int Left, int Top)
{
    // A key an earlier lookup left must not pass for this one's.
    Coringa.clear();
    TfrmSimples* frm = nullptr;
    // Any result other than mrOk counts as no choice, whatever the screen may have left in
    // Coringa.
    if (CriaFormSP(className, frm, true, Consulta, Left, Top) != mrOk)
        return std::nullopt;
    bool numero = false;
    const int chave = Coringa.toInt(&numero);
    // The flag separates a real key 0 from text that is no number: "42" gives 42, while an empty
    // Coringa gives nothing rather than 0.
    return numero ? std::optional<int>(chave) : std::nullopt;
}

int TGeral::CriaFormSP_MestreDetalhe(const QString& className, TfrmSimples*& frm, bool modal, bool Consulta, int Left,
                                     int Top)
{
    // CriaFormSP never makes its screen an MDI child, and a screen is hidden until shown.
    return CriaFormSP(className, frm, modal, Consulta, Left, Top);
}

// Reads just the first row, so a query that can return several needs its own ORDER BY to give a
// predictable value. It uses DM's connection, which must be open.
QVariant TGeral::Volte(const QString& Comando, const QString& Campo, const exq::db::SqlParams& params) const
{
    exq::db::Query query(DM->ADOConnection1, Comando, params);
    if (!query.next())
        return {};
    return query.value(Campo);
}

exq::db::Connection::Statement TGeral::LeituraDataServidor()
{
    // The alias Data must match the field name that DataServidor passes to Volte.
    return {QStringLiteral("SELECT fnDataServidor() AS Data"), {}};
}

// Queries the database on every call and stores nothing; dtServidor is not updated here.
QDateTime TGeral::DataServidor() const
{
    const exq::db::Connection::Statement leitura = LeituraDataServidor();
    return exq::db::asDateTime(Volte(leitura.sql, QStringLiteral("Data"), leitura.params));
}

// Must be called before the query is executed. Qt then need not keep rows already read, which
// saves memory on large results, but the caller can only move forward through them.
void TGeral::PreparaQueryRapida(QSqlQuery& Qry)
{
    Qry.setForwardOnly(true);
}
