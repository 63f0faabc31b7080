#pragma once

#include "core/services/EscolherItens.h"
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
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <type_traits>

class QMdiArea;
class QSqlQuery;
class TfrmCarregando;
class TfrmSimples;

// The session object: who is logged in, where the program keeps its files, and the shared
// services every screen uses. Exactly one instance exists, the global `Local` (a TLocal),
// created by the main window before the login. The services are free functions in
// core/services/ (exq::text, exq::lists, exq::input, exq::excel, exq::ftp, exq::direitos,
// exq::login);
// the session forwards the names screens call as Local->Name(...) and hands itself to those
// that need it. A subsystem's own state lives in its folder, never here.
class TGeral : public TGeralHistorico {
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
    // A registry screen as a modal lookup: the key chosen in it, or nothing when it closed
    // without one. New code calls this rather than reading Coringa after CriaFormSP.
    std::optional<int> ConsultaChave(const QString& className, bool Consulta, int Left, int Top);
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
    // What DataServidor reads, for a caller that reads it ahead with other reads (db::ReadsAhead).
    static exq::db::Connection::Statement LeituraDataServidor();
    static void PreparaQueryRapida(QSqlQuery& Qry);

    // --- rights of the logged user (exq::direitos) ---
    // The codes the user's groups grant and deny, reloaded at each login.
    QSet<qint64> Permissoes;
    QSet<qint64> Negacoes;
    void SelecionaOperacoes() { exq::direitos::SelecionaOperacoes(*this); }
    void DesabilitaOperacoes(QWidget* Form) const { exq::direitos::DesabilitaOperacoes(*this, Form); }
    bool TemDireito(qint64 cdOperacao) const { return exq::direitos::TemDireito(*this, cdOperacao); }
    bool TemDireito(const QObject* controle) const { return exq::direitos::TemDireito(*this, controle); }

    // --- login (exq::login) ---
    bool Fazer_Login(const QString& Login, const QString& Senha, int idFilial = 0)
    {
        return exq::login::Fazer_Login(*this, Login, Senha, idFilial);
    }
    void RegistraConexao() { exq::login::RegistraConexao(*this); }
    bool AlteraSenha(QString& SenhaRetorno) { return exq::login::AlteraSenha(*this, SenhaRetorno); }
    static QString GeraMD5(const QString& texto) { return exq::login::GeraMD5(texto); }
    void CalculaHorarioDeTrabalho(bool burlaLimite) { exq::login::CalculaHorarioDeTrabalho(*this, burlaLimite); }

    // --- forwarders of the shared services screens call as Local->Name(...) ---
    // Text (exq::text).
    static bool ValidaData(const QString& Data, bool DataObrigatoria)
    {
        return exq::text::ValidaData(Data, DataObrigatoria);
    }
    static bool ValidaHora(const QString& Hora, bool HoraObrigatoria)
    {
        return exq::text::ValidaHora(Hora, HoraObrigatoria);
    }
    static bool ValidaCPF(const QString& cpf) { return exq::text::ValidaCPF(cpf); }
    static bool ValidaCNPJ(const QString& cnpj) { return exq::text::ValidaCNPJ(cnpj); }
    static bool ValidaEmail(const QString& email) { return exq::text::ValidaEmail(email); }
    static QVariant IIF(bool Condicao, const QVariant& RetornoTrue, const QVariant& RetornoFalse)
    {
        return exq::text::IIF(Condicao, RetornoTrue, RetornoFalse);
    }
    static QString CompletaString(const QString& texto, int Qtd, QChar Caractere, bool Direita)
    {
        return exq::text::CompletaString(texto, Qtd, Caractere, Direita);
    }
    static QVariant ISNULL_DateTime_ToStr(const QVariant& Data, const QString& Formato, const QVariant& Default)
    {
        return exq::text::ISNULL_DateTime_ToStr(Data, Formato, Default);
    }
    static QString RemoveAcento(const QString& pText) { return exq::text::RemoveAcento(pText); }
    static QString FormataData(const QString& Data, int Dias) { return exq::text::FormataData(Data, Dias); }
    static QString RetornaNumeros(const QString& Texto) { return exq::text::RetornaNumeros(Texto); }
    static QVariant RetornaNulo(const QVariant& Valor) { return exq::text::RetornaNulo(Valor); }
    static QString TrocaCaracterEspecial(const QString& aTexto, bool aLimExt)
    {
        return exq::text::TrocaCaracterEspecial(aTexto, aLimExt);
    }
    static QString CRC16CCITT(const QString& texto) { return exq::text::CRC16CCITT(texto); }

    // Lists (exq::lists).
    static void MontaCbb(const QString& TextoPadrao, const QString& CampoChave, const QString& CampoTexto,
                         QComboBox* CBB, const QString& sql, const exq::db::SqlParams& params = {})
    {
        exq::lists::MontaCbb(TextoPadrao, CampoChave, CampoTexto, CBB, sql, params);
    }
    static void MontaClb(const QString& CampoChave, const QString& CampoTexto, QListWidget* CLB, const QString& sql,
                         const exq::db::SqlParams& params = {}, bool LimpaCheckListAntesAdicionar = true)
    {
        exq::lists::MontaClb(CampoChave, CampoTexto, CLB, sql, params, LimpaCheckListAntesAdicionar);
    }
    static void MontaListBox(const QString& CampoChave, const QString& CampoTexto, QListWidget* LB, const QString& sql,
                             const exq::db::SqlParams& params = {})
    {
        exq::lists::MontaListBox(CampoChave, CampoTexto, LB, sql, params);
    }
    static int CbbChave(const QComboBox* CBB) { return exq::lists::CbbChave(CBB); }
    static QString CbbChaveStr(const QComboBox* CBB) { return exq::lists::CbbChaveStr(CBB); }
    static int RetornaIndexComboBox(const QComboBox* CBB, int ItemID)
    {
        return exq::lists::RetornaIndexComboBox(CBB, ItemID);
    }
    static QString ChavesClb(const QListWidget* CLB) { return exq::lists::ChavesClb(CLB); }
    static QList<int> ChavesClbLista(const QListWidget* CLB) { return exq::lists::ChavesClbLista(CLB); }
    static QStringList TextosClbLista(const QListWidget* CLB) { return exq::lists::TextosClbLista(CLB); }
    static QStringList RetornaValoresCheckList(const QListWidget* clb, int Indice = 0)
    {
        return exq::lists::RetornaValoresCheckList(clb, Indice);
    }
    static bool EscolherItensDoListView(const QString& Caption, const QString& Mensagem, const QStringList& Colunas,
                                        const QList<int>& LarguraColunas, const QString& Select,
                                        QList<exq::lists::ItemEscolhido>& IDsSelecionados, bool ExibirCheckboxes,
                                        const exq::db::SqlParams& params = {})
    {
        return exq::lists::EscolherItensDoListView(Caption, Mensagem, Colunas, LarguraColunas, Select, IDsSelecionados,
                                                   ExibirCheckboxes, params);
    }
    static void AdicionaColuna(const QString& Campo, const QString& Titulo, int Tamanho, QTableView* Grid,
                               TFormatoColunaDbGrid Formato)
    {
        exq::lists::AdicionaColuna(Campo, Titulo, Tamanho, Grid, Formato);
    }
    static void AdicionaColuna(const QString& Campo, const QString& Titulo, int Tamanho, QTableView* Grid,
                               int TipoFormato)
    {
        exq::lists::AdicionaColuna(Campo, Titulo, Tamanho, Grid, TipoFormato);
    }

    // Input (exq::input).
    static constexpr int CSIDL_LOCAL_APPDATA = exq::input::CSIDL_LOCAL_APPDATA;
    static constexpr int CSIDL_COMMON_APPDATA = exq::input::CSIDL_COMMON_APPDATA;
    static QString RetornaPastaEspecialDoWindows(int folder)
    {
        return exq::input::RetornaPastaEspecialDoWindows(folder);
    }
    static bool SelectDirectory(const QString& Title, const QString& Root, QString& Dir)
    {
        return exq::input::SelectDirectory(Title, Root, Dir);
    }
    static bool InputComMascara(const QString& Titulo, const QString& Mensagem, QString& Valor, const QString& Mask)
    {
        return exq::input::InputComMascara(Titulo, Mensagem, Valor, Mask);
    }
    static void BtnEdit(QLineEdit* Edit, QAbstractButton* Botao) { exq::input::BtnEdit(Edit, Botao); }

    // Spreadsheet cells (exq::excel).
    static void AddCabecalhoExcel(int Linha, int Coluna, const QVariant& Conteudo, exq::workbook::Sheet& Planilha,
                                  TColor corFonte, TColor corInterior, bool Dinheiro, int TamanhoFonte, bool Negrito,
                                  bool ConteudoTexto)
    {
        exq::excel::AddCabecalhoExcel(Linha, Coluna, Conteudo, Planilha, corFonte, corInterior, Dinheiro, TamanhoFonte,
                                      Negrito, ConteudoTexto);
    }
    static void AddConteudoExcel(int Linha, int Coluna, const QVariant& Conteudo, bool Dinheiro,
                                 exq::workbook::Sheet& Planilha, bool ConteudoTexto, bool flFormula)
    {
        exq::excel::AddConteudoExcel(Linha, Coluna, Conteudo, Dinheiro, Planilha, ConteudoTexto, flFormula);
    }
    static void AddRodapeExcel(int Linha, int Coluna, const QVariant& Conteudo, bool Dinheiro, bool flFormula,
                               exq::workbook::Sheet& Planilha, TColor corFonte, TColor corInterior)
    {
        exq::excel::AddRodapeExcel(Linha, Coluna, Conteudo, Dinheiro, flFormula, Planilha, corFonte, corInterior);
    }

    // File transfer (exq::ftp), with the session's deployment settings.
    bool AnexarUmArquivoViaFTP(const QString& servidor, const QString& Username, const QString& Password,
                               const QString& Pasta, const QString& nmArquivoOrigem, const QString& nmArquivoDestino,
                               QString& Erro) const
    {
        return exq::ftp::AnexarUmArquivoViaFTP(Implantacao.get(), servidor, Username, Password, Pasta, nmArquivoOrigem,
                                               nmArquivoDestino, Erro);
    }
    bool DeletarUmArquivoViaFTP(const QString& servidor, const QString& Username, const QString& Password,
                                const QString& Pasta, const QString& nmArquivo, QString& Erro) const
    {
        return exq::ftp::DeletarUmArquivoViaFTP(Implantacao.get(), servidor, Username, Password, Pasta, nmArquivo,
                                                Erro);
    }
    void AnexarArquivoDoProtocoloViaFTP(const QString& nmArquivoOrigem, const QString& nmArquivoDestino) const
    {
        exq::ftp::AnexarArquivoDoProtocoloViaFTP(Implantacao.get(), nmArquivoOrigem, nmArquivoDestino);
    }
    bool DeletarArquivoDoProtocoloViaFTP(const QString& nmArquivo, QString& Erro) const
    {
        return exq::ftp::DeletarArquivoDoProtocoloViaFTP(Implantacao.get(), nmArquivo, Erro);
    }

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
