#pragma once

#include "core/services/ExcelServices.h"
#include "core/services/FtpServices.h"
#include "core/services/HistoryServices.h"
#include "core/services/InputServices.h"
#include "core/services/ListServices.h"
#include "core/services/LoginServices.h"
#include "core/services/RightsServices.h"
#include "core/services/TextServices.h"
#include "core/uClasses.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <type_traits>

class QMdiArea;
class QSqlQuery;
class TfrmCarregando;
class TfrmSimples;

// The session object: who is logged in, where the program keeps its files, and the shared
// services every screen uses. Exactly one instance exists, the global `Local` (a TLocal),
// created by the main window before the login. The services are grouped by concern in
// core/services/, one class per group, all inherited here.
class TGeral : public TGeralTexto,
               public TGeralListas,
               public TGeralEntrada,
               public TGeralExcel,
               public TGeralFTP,
               public TGeralLogin,
               public TGeralDireitos,
               public TGeralHistorico {
public:
    ~TGeral() override;
    TGeral(const TGeral&) = delete;
    TGeral& operator=(const TGeral&) = delete;

    // Empty hook that the main window runs after each successful login.
    virtual void MetodosAposLogin() {}

    // --- fields, in the order the program knows them ---
    QString nmLogin;
    QString dsSenha; // always empty: the session keeps no plain password (the login checks the stored form)
    QString Nome;
    QString nmFilial;
    QString CPF;
    int idUsuario = 0; // 0: nobody logged in
    int idFuncionarioLogado = 0;
    int idFilialUsuario = 0;
    QString DataBase;
    QString Servidor;
    bool Logado = false;
    TConexao Conexao;
    QString Sistema;
    QString nmSistema;
    QString dsSistema;
    QColor CorSistema;
    QColor CorFontesLogin;
    QString Versao;
    QString nnVersao1, nnVersao2, nnVersao3, nnVersao4;
    QString Copyright;
    QString PaginaDeSuporte;
    QString NomeDaPastaTemporaria;
    QString PastaTemporaria; // the working folder, ending in a separator
    // Not empty when the working folder fell back to the one beside the program: said to the
    // user at start, so that a new database there does not come as a surprise.
    QString AvisoPastaTemporaria;
    bool flLimitaExequorioGestorPendencias = false;
    QDateTime dtServidor;
    QDateTime DataHoraInicioExpediente;
    QDateTime DataHoraFimExpediente;
    bool FuncionarioTemHorario = false;
    bool DiaComRegraDefinida = false;
    QString Coringa;
    std::unique_ptr<exq::TIniFile> Ini;
    QPointer<TfrmCarregando> LCarregando;
    // The deployment's own settings (server addresses, accounts), owner-readable only.
    std::unique_ptr<exq::DeploymentSettings> Implantacao;
    // The main window's MDI area, where CriaForm opens screens (set by the main window).
    QPointer<QMdiArea> AreaMDI;

    // --- start-up ---
    // Reads the compiled-in version; false leaves the four parts as they were.
    static bool NumeroDeVersaoDoSistema(QString& Versao1, QString& Versao2, QString& Versao3, QString& Versao4);
    // The working folder below `commonDataFolder`, or below `programFolder` when the first
    // is empty or cannot be used; created when missing. Ends in a separator. The fall-back is
    // told in `aviso` (a sentence for the user); a fall-back that cannot be created either
    // throws, naming both folders.
    static QString ResolvePastaTemporaria(const QString& commonDataFolder, const QString& programFolder,
                                          const QString& nomeDaPasta, QString* aviso = nullptr);
    // Opens DM's connection on Servidor and DataBase and brings the schema up to date.
    // An empty Servidor is the embedded database in the working folder; anything else is a
    // PostgreSQL server ("host", "host:port" or a socket folder).
    // On a server the program never changes the schema: it checks it and, when it is
    // behind, asks for the administrator; the embedded database is brought up to date.
    bool ConectaBD(QString& Erro);
    // The administrator's set-up (--preparar-banco): connects with the owner's account,
    // brings the schema up to date and grants the workstations' role its rights.
    bool PreparaBD(QString& Erro);
    // The settings the connection is opened with: the workstations' account from
    // Implantacao.ini, or with comoDono the schema owner's account that the set-up uses.
    exq::db::ConnectionSettings ConfiguracaoDaConexao(bool comoDono = false) const;
    // The server the connection list starts with (deployment setting; empty = embedded).
    QString ServidorPadrao() const;

    // --- messages ---
    int MSG_OK(const QString& Texto, bool IconeDeErro) const;
    int MSG_SIM_NAO(const QString& Texto) const;
    void MSG_Carregando(const QString& PStr);
    void CarregandoFechar();

    // Writes a query's SQL text (and its bound values) to the folder given, else to the one
    // set in Config.ini ([ZPK] CaminhoSalvarTextoSQL), as <Sistema>_<NomeArquivo>; nothing
    // when neither is set. Errors while saving reach the caller.
    void SalvaTextoSQL(const QString& textoSQL, const QString& NomeArquivo, const QString& DiretorioAlternativo,
                       const exq::db::SqlParams& parametros = {}) const;

    // --- opening screens ---
    // One instance per class among the MDI children: an open one comes to the front and 0 is
    // returned. Otherwise a new screen: modal gives its modal result, else -1.
    int CriaForm(const QString& className, TfrmSimples*& frm, bool modal);
    template <typename T> int CriaForm(T*& frm, bool modal)
    {
        TfrmSimples* created = nullptr;
        const int result = CriaFormOf(
            T::staticMetaObject.className(), [] { return new T; }, created, modal);
        frm = static_cast<T*>(created);
        return result;
    }
    // A registry screen as a lookup; the chosen key comes back in Coringa.
    int CriaFormSP(const QString& className, TfrmSimples*& frm, bool modal, bool Consulta, int Left, int Top);
    // The same for a master-detail registry screen: always a free window (never an MDI child),
    // hidden until it is shown.
    int CriaFormSP_MestreDetalhe(const QString& className, TfrmSimples*& frm, bool modal, bool Consulta, int Left,
                                 int Top);

    // --- quick queries on DM's connection ---
    // The field `Campo` of the first row, or Null when there is no row.
    QVariant Volte(const QString& Comando, const QString& Campo, const exq::db::SqlParams& params = {}) const;
    // The same, giving `Default` when the value is Null. (A template, so that a braced
    // list of parameters never reads as a default value.)
    template <typename T>
    requires(!std::is_convertible_v<T, exq::db::SqlParams>) QVariant
        Volte(const QString& Comando, const QString& Campo, const T& Default, const exq::db::SqlParams& params = {})
    const
    {
        const QVariant value = Volte(Comando, Campo, params);
        return exq::db::isNull(value) ? QVariant::fromValue(Default) : value;
    }
    QDateTime DataServidor() const;
    static void PreparaQueryRapida(QSqlQuery& Qry);

protected:
    TGeral() = default;
    // Sets the defaults; runs after the derived class has set the program's identity.
    void Create();

private:
    bool Conecta(QString& Erro, bool comoDono);
    int CriaFormOf(const QString& className, const std::function<TfrmSimples*()>& factory, TfrmSimples*& frm,
                   bool modal);
};

// Screens that can be opened as lookups (the registry frames) implement this.
class TelaDeConsulta {
public:
    virtual ~TelaDeConsulta() = default;
    virtual void setSecundaria(bool value) = 0;
    virtual void setConsulta(bool value) = 0;
};
