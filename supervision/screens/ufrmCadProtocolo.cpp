/*
 * Lets a user list and open his own protocols, enter new ones and attach or download files;
 * changing and deleting are turned away. MontaQry builds the query for the list, the search and
 * the single record, and SetFields copies a row into the fields, then has the destination and
 * subject combos filled in that order. The other tabs are queried when the user switches to them.
 * Uploads and downloads run through transferencia_ and share three members: FTPEmProcesso blocks
 * conflicting actions, ItemProgresso is the row that shows the percentage, and fecharAoTerminar_
 * delays closing until the transfer has returned.
 */
#include "supervision/screens/ufrmCadProtocolo.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/FtpServices.h"
#include "core/services/ServidorWeb.h"
#include "core/services/ServidoresPermitidos.h"
#include "core/services/TamanhoArquivo.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/net/HttpClient.h"
#include "supervision/ArquivosProtocolo.h"
#include "supervision/Protocolos.h"
#include "supervision/screens/BackgroundTransfer.h"
#include "supervision/screens/HistoricoDoProtocolo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace p = exq::supervision::protocolos;

namespace {

// Runs during static initialisation, before any screen is built, so both settings have a default
// by the time they are read. The 3 is repeated in MontaDestinos for a session that has no
// Implantacao; change the two together.
const bool seededUfrmCadProtocolo = [] {
    exq::DeploymentSettings::seed(p::kDestinoOculto, 3);
    exq::DeploymentSettings::seed(p::kEnderecoWeb, QString());
    return true;
}();

// Shown wherever an action is refused because FTPEmProcesso is set.
const QString kProcessando = QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.");

// A tamanho of 0 leaves QLineEdit's own length limit in place; the read-only fields pass 0 because
// nobody types in them.
QLineEdit* campo(QWidget* pai, const char* nome, int tamanho, bool somenteLeitura)
{
    auto* edt = new QLineEdit(pai);
    edt->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        edt->setMaxLength(tamanho);
    edt->setReadOnly(somenteLeitura);
    return edt;
}

// Created without a parent: the layout that receives the list hands it to that layout's widget,
// which then owns it.
QTreeWidget* lista(const char* nome, const QStringList& colunas)
{
    auto* lsv = new QTreeWidget;
    lsv->setObjectName(QLatin1String(nome));
    lsv->setRootIsDecorated(false);
    lsv->setHeaderLabels(colunas);
    lsv->setSelectionMode(QAbstractItemView::SingleSelection);
    return lsv;
}

// The stored attachment is a plain base name inside the chosen folder; empty when the name is
// not usable as one.
QString destinoLocal(const QString& pasta, const QString& nome)
{
    // fileName() drops every folder part, so "a/b/x.pdf" becomes "x.pdf" and "a/" becomes empty.
    // "." and ".." come through fileName() unchanged, hence the separate test for them.
    const QString base = QFileInfo(nome.trimmed()).fileName();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return QDir(pasta).filePath(base);
}

} // namespace

TfrmCadProtocolo::TfrmCadProtocolo(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Protocolo"));
    setProcedimentos(QString::fromLatin1(p::kSPIproProtocolo2), QString(), QString());
    QtdAbasFixas = 1;
    transferencia_ = new exq::supervision::BackgroundTransfer(this);
    // Progress does not say which file it belongs to. MostraProgresso writes it to the row in
    // ItemProgresso, so that member must be set before a transfer is run.
    connect(transferencia_, &exq::supervision::BackgroundTransfer::progresso, this,
            [this](qint64 feito, qint64 total) { MostraProgresso(feito, total); });
    // Worked out once, when the screen is built, and used by BaixaAnexo for each download.
    urlServidorHTTP = PastaWebDosProtocolos();

    // The position of each item is its meaning: MontaQry, BtnLocalizaClick and
    // cmbLocalizaPorChange test the index (0 number, 1 title, 2 status, 3 date). Reordering or
    // inserting an item means changing all three. fromUtf8 is needed for the accented letters.
    for (const char* item : {"Número", "Título", "Status", "Data"})
        cmbLocalizaPor->addItem(QString::fromUtf8(item));
    // Connected after the items are added, because adding the first item to an empty combo already
    // changes its index and would call the handler during construction.
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] { cmbLocalizaPorChange(); });

    auto* formulario = new QFormLayout(tbsPrincipal);
    formulario->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    edtNnProtocolo = campo(tbsPrincipal, "edtNnProtocolo", 0, true);
    edtDtProtocolo = campo(tbsPrincipal, "edtDtProtocolo", 0, true);
    edtHrProtocolo = campo(tbsPrincipal, "edtHrProtocolo", 0, true);
    auto* linhaNumero = new QHBoxLayout;
    linhaNumero->addWidget(edtNnProtocolo);
    linhaNumero->addWidget(new QLabel(QStringLiteral("Data"), tbsPrincipal));
    linhaNumero->addWidget(edtDtProtocolo);
    linhaNumero->addWidget(new QLabel(QStringLiteral("Hora"), tbsPrincipal));
    linhaNumero->addWidget(edtHrProtocolo);
    formulario->addRow(QStringLiteral("Número"), linhaNumero);
    edtFilial = campo(tbsPrincipal, "edtFilial", 0, true);
    formulario->addRow(QStringLiteral("Filial"), edtFilial);
    edtSolicitante = campo(tbsPrincipal, "edtSolicitante", 0, true);
    formulario->addRow(QStringLiteral("Solicitante"), edtSolicitante);
    edtStatusSolicitacao = campo(tbsPrincipal, "edtStatusSolicitacao", 0, true);
    formulario->addRow(QStringLiteral("Status"), edtStatusSolicitacao);
    edtEmail = campo(tbsPrincipal, "edtEmail", 50, false);
    formulario->addRow(QStringLiteral("E-mail"), edtEmail);
    edtTelefone = campo(tbsPrincipal, "edtTelefone", 30, false);
    formulario->addRow(QStringLiteral("Telefone"), edtTelefone);
    cmbDestino = new QComboBox(tbsPrincipal);
    cmbDestino->setObjectName(QStringLiteral("cmbDestino"));
    formulario->addRow(QStringLiteral("Destino"), cmbDestino);
    cmbAssunto = new QComboBox(tbsPrincipal);
    cmbAssunto->setObjectName(QStringLiteral("cmbAssunto"));
    formulario->addRow(QStringLiteral("Assunto"), cmbAssunto);
    edtTitulo = campo(tbsPrincipal, "edtTitulo", 50, false);
    formulario->addRow(QStringLiteral("Título"), edtTitulo);
    rchSolicitacao = new QTextEdit(tbsPrincipal);
    rchSolicitacao->setObjectName(QStringLiteral("rchSolicitacao"));
    // Pasted text loses its formatting, in line with SetInsert, which stores the plain text.
    rchSolicitacao->setAcceptRichText(false);
    formulario->addRow(QStringLiteral("Descrição"), rchSolicitacao);
    // activated fires for the user's choice and not for setCurrentIndex. With currentIndexChanged,
    // filling the combo in MontaDestinos would reach cmbDestinoChange, which zeroes idAssunto, and
    // a loaded record would lose its subject.
    connect(cmbDestino, &QComboBox::activated, this, [this] { cmbDestinoChange(); });

    // Attachments.
    tbsAnexos = new QWidget;
    tbsAnexos->setObjectName(QStringLiteral("tbsAnexos"));
    auto* anexos = new QVBoxLayout(tbsAnexos);
    lsvAnexos = lista("lsvAnexos", {QStringLiteral("Arquivo"), QStringLiteral("Tamanho")});
    lsvAnexos->header()->resizeSection(0, 400);
    anexos->addWidget(lsvAnexos);
    auto* botoes = new QHBoxLayout;
    btnAnexar = new QPushButton(QStringLiteral("Anexar"), tbsAnexos);
    btnAnexar->setObjectName(QStringLiteral("btnAnexar"));
    // Keeps Enter from pressing this button when the screen is shown as a dialog; the same goes
    // for btnDownload.
    btnAnexar->setAutoDefault(false);
    btnDownload = new QPushButton(QStringLiteral("Download"), tbsAnexos);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnDownload->setAutoDefault(false);
    botoes->addWidget(btnAnexar);
    botoes->addWidget(btnDownload);
    auto* obs =
        new QLabel(QStringLiteral("OBS: A opção de \"Anexar\" será mais lenta pra quem está usando o sistema no Centro "
                                  "Administrativo"),
                   tbsAnexos);
    obs->setObjectName(QStringLiteral("lblObs"));
    botoes->addWidget(obs, 1);
    anexos->addLayout(botoes);
    pgcDados->addTab(tbsAnexos, QStringLiteral("Anexos"));
    connect(btnAnexar, &QPushButton::clicked, this, [this] { btnAnexarClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(lsvAnexos, &QTreeWidget::itemDoubleClicked, this, [this] { lsvAnexosDblClick(); });

    tbsHistorico = new QWidget;
    tbsHistorico->setObjectName(QStringLiteral("tbsHistorico"));
    lsvHistorico = lista("lsvHistorico", {QStringLiteral("Data"), QStringLiteral("Descrição"),
                                          QStringLiteral("Usuário"), QStringLiteral("Nº Equip")});
    (new QVBoxLayout(tbsHistorico))->addWidget(lsvHistorico);
    pgcDados->addTab(tbsHistorico, QStringLiteral("Histórico"));

    tbsEquipamentos = new QWidget;
    tbsEquipamentos->setObjectName(QStringLiteral("tbsEquipamentos"));
    lsvEquipamentos = lista("lsvEquipamentos", {QStringLiteral("Nº Tomb. ZPK"), QStringLiteral("Marca"),
                                                QStringLiteral("Modelo"), QStringLiteral("Descrição")});
    (new QVBoxLayout(tbsEquipamentos))->addWidget(lsvEquipamentos);
    pgcDados->addTab(tbsEquipamentos, QStringLiteral("Equipamentos"));

    // The three lists are filled when their tab is switched to, so opening a record does not pay
    // for queries nobody looks at. The tab is recognised by its widget rather than its index, so
    // the order of the tabs can change. Without an active query holding a row there is no record
    // to list for.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* aba = pgcDados->widget(indice);
        if (QRY->IsEmpty() || !QRY->Active())
            return;
        if (aba == tbsAnexos)
            MontaAnexos();
        else if (aba == tbsHistorico)
            MontaHistoricoProtocolo();
        else if (aba == tbsEquipamentos)
            MontaEquipamentos();
    });
}

TfrmCadProtocolo::~TfrmCadProtocolo() = default;

// The folder from the deployment settings wins; when it is blank or there are no settings, the
// folder is "/protocolo/" on the session's web server. The result ends in a slash in both cases:
// "x/protocolo" is returned as "x/protocolo/".
QString TfrmCadProtocolo::PastaWebDosProtocolos()
{
    QString pasta = Local->Implantacao ? Local->Implantacao->text(p::kEnderecoWeb).trimmed() : QString();
    if (pasta.isEmpty())
        pasta = EnderecoServidorWeb(*Local) + QStringLiteral("/protocolo/");
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

// Returns the reason for refusing the address, or an empty string when it may be used; BaixaAnexo
// relies on that convention. The check has to follow the same choice as PastaWebDosProtocolos: a
// folder set in the deployment settings is compared with the session's permitted servers,
// otherwise the rule for the web server applies.
QString TfrmCadProtocolo::RecusaDaPastaWeb(const QString& url)
{
    const bool propria = Local->Implantacao && !Local->Implantacao->text(p::kEnderecoWeb).trimmed().isEmpty();
    if (!propria)
        return RecusaDoServidorWeb(*Local, url);
    return exq::ServidoresPermitidos::daSessao(*Local).recusa(url,
                                                              p::kEnderecoWeb + QStringLiteral(" em Implantacao.ini"));
}

// --- list ---

void TfrmCadProtocolo::MontaQry(bool PreencherCampos)
{
    // The same query object serves the list, the search and the single record, so the text of the
    // previous use is cleared first.
    QRY->Clear();
    // The description, dsSolicitacao, is left out of this list; SetFields fetches it for the one
    // record being opened.
    QRY->Add(QStringLiteral(
        "SELECT P.idProtocolo, P.nnProtocolo, P.dtProtocolo, PU.nmPessoa, PU.nmPessoa AS nmSolicitante, P.dsTitulo, "
        "P.idFilial, FL.nmFilial, SS.nmStatusSolicitacao, SP.nmStatusProducao, P.dsEmail, P.dsTelefone, "
        "P.idAssunto, AD.idDestino, AD.dsAssunto, D.nmDestino, P.idSolicitante, P.idStatusProducao, "
        "P.idStatusSolicitacao, P.dtPrevisao, P.dtConclusao, P.nmResponsavel, P.flRejeicaoLida"));
    QRY->Add(QStringLiteral("FROM proProtocolo P"));
    // These are all inner joins: a protocol whose status, subject, destination, user, person or
    // branch row is missing disappears from the list.
    QRY->Add(QStringLiteral("JOIN proStatusSolicitacao SS ON SS.idStatusSolicitacao = P.idStatusSolicitacao"));
    QRY->Add(QStringLiteral("JOIN proStatusProducao SP ON SP.idStatusProducao = P.idStatusProducao"));
    QRY->Add(QStringLiteral("JOIN proAssuntoDestino AD ON AD.idAssunto = P.idAssunto"));
    QRY->Add(QStringLiteral("JOIN proDestino D ON D.idDestino = AD.idDestino"));
    QRY->Add(QStringLiteral("JOIN segUsuario U ON U.idPessoa = P.idSolicitante"));
    QRY->Add(QStringLiteral("JOIN vwPessoa PU ON PU.idPessoa = U.idPessoa"));
    QRY->Add(QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = P.idFilial"));
    // A user sees only his own protocols, whatever he searches for.
    QRY->Add(QStringLiteral("WHERE P.idSolicitante = :solicitante"));
    QRY->Bind(QStringLiteral(":solicitante"), Local->idUsuario);
    // One record is wanted here, not the list. After an insert ChaveID holds the key read by
    // SetKey, so the new protocol is the one that comes back.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos || Consulta) {
        QRY->Add(QStringLiteral("AND P.idProtocolo = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text().trimmed();
        switch (cmbLocalizaPor->currentIndex()) {
        case 0:
            QRY->Add(QStringLiteral("AND P.nnProtocolo = :numero"));
            // toLongLong gives 0 for text that is not a number. BtnLocalizaClick turns such text
            // away beforehand but lets an empty field pass, which is bound here as 0.
            QRY->Bind(QStringLiteral(":numero"), texto.toLongLong());
            break;
        case 1:
            // fnFold is applied to both the title and the search text so that they are compared in
            // the same form. The pattern from likeContains belongs with the escape clause from
            // likeEscape; keep the two together.
            QRY->Add(QStringLiteral("AND fnFold(P.dsTitulo) LIKE fnFold(:busca)") +
                     DM->ADOConnection1.dialect().likeEscape());
            QRY->Bind(QStringLiteral(":busca"), exq::db::likeContains(texto));
            break;
        case 2:
            QRY->Add(QStringLiteral("AND fnFold(SS.nmStatusSolicitacao) LIKE fnFold(:busca)") +
                     DM->ADOConnection1.dialect().likeEscape());
            QRY->Bind(QStringLiteral(":busca"), exq::db::likeContains(texto));
            break;
        case 3: {
            const QDate dia = QDate::fromString(EdtTextoLocaliza->text(), QStringLiteral("dd/MM/yyyy"));
            // dtProtocolo carries a time, so the day is searched as a half-open range. Searching
            // for the 10th takes everything from the 10th at 00:00 up to, but not including, the
            // 11th at 00:00; a protocol of 23:59 on the 10th is found and one of midnight on the
            // 11th is not.
            QRY->Add(QStringLiteral("AND P.dtProtocolo >= :inicio AND P.dtProtocolo < :fim"));
            QRY->Bind(QStringLiteral(":inicio"), QDateTime(dia, QTime(0, 0)));
            QRY->Bind(QStringLiteral(":fim"), QDateTime(dia.addDays(1), QTime(0, 0)));
            break;
        }
        default:
            break;
        }
    }
    // Newest first; the key settles the order of protocols with the same date and time, so the
    // list does not shuffle between runs.
    QRY->Add(QStringLiteral("ORDER BY P.dtProtocolo DESC, P.idProtocolo DESC"));
    // Outside a search the limit is 30 rows, which with the order above are the user's latest
    // protocols. A search passes 0 instead.
    QRY->Limitar(Op == TOperacao::l ? 0 : 30);
}

// The first argument of each call is a field name and must match a column, or alias, selected in
// MontaQry.
void TfrmCadProtocolo::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nnProtocolo"), QStringLiteral("Número"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtProtocolo"), QStringLiteral("Data"), 120, dbg, TDateTimeColumn);
    Local->AdicionaColuna(QStringLiteral("dsTitulo"), QStringLiteral("Título"), 300, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmStatusSolicitacao"), QStringLiteral("Status Solic."), 100, dbg,
                          TSemFormato);
}

// Checks the search text before the base class runs the search, since MontaQry converts it without
// reporting errors: "12a" would quietly be searched as number 0. An empty number is accepted, an
// empty date is not.
void TfrmCadProtocolo::BtnLocalizaClick()
{
    const QString texto = EdtTextoLocaliza->text().trimmed();
    if (cmbLocalizaPor->currentIndex() == 0 && !texto.isEmpty()) {
        bool numero = false;
        texto.toLongLong(&numero);
        if (!numero) {
            Local->MSG_OK(QStringLiteral("Informe um número de protocolo válido!"), true);
            EdtTextoLocaliza->setFocus();
            return;
        }
    }
    // The text is parsed exactly as MontaQry parses it, untrimmed and in the same format, so a
    // date accepted here is valid there too.
    if (cmbLocalizaPor->currentIndex() == 3 &&
        !QDate::fromString(EdtTextoLocaliza->text(), QStringLiteral("dd/MM/yyyy")).isValid()) {
        Local->MSG_OK(QStringLiteral("Informe uma data válida!"), true);
        EdtTextoLocaliza->setFocus();
        return;
    }
    TfrmCad_SPMestreDetalhe::BtnLocalizaClick();
}

void TfrmCadProtocolo::cmbLocalizaPorChange()
{
    // The old text is dropped first because a title or number makes no sense under the date mask,
    // nor a half-typed date without it.
    EdtTextoLocaliza->clear();
    // Each 9 demands a digit and "_" marks an empty position. text() leaves out the empty
    // positions but keeps the slashes, so an untouched date field reads "//" and not an empty
    // string.
    EdtTextoLocaliza->setInputMask(cmbLocalizaPor->currentIndex() == 3 ? QStringLiteral("99/99/9999;_") : QString());
}

// --- destinations and subjects ---

void TfrmCadProtocolo::RetornaDados()
{
    // Destinations come before subjects because MontaAssuntos reads the destination from the combo
    // that MontaDestinos has just filled. idDestino and idAssunto must already hold the record's
    // values, as SetFields sees to.
    TfrmCad_SPMestreDetalhe::RetornaDados();
    MontaDestinos();
    MontaAssuntos();
}

// Offers every destination except the one whose id is in the deployment settings, then selects
// idDestino again. An idDestino below 1 means none chosen and leaves the prompt in row 0 showing.
void TfrmCadProtocolo::MontaDestinos()
{
    const int oculto = Local->Implantacao ? Local->Implantacao->value(p::kDestinoOculto).toInt() : 3;
    exq::lists::MontaCbb(QStringLiteral("-- Selecione um destino --"), QStringLiteral("idDestino"),
                         QStringLiteral("nmDestino"), cmbDestino,
                         QStringLiteral("SELECT idDestino, nmDestino FROM proDestino WHERE idDestino <> :oculto "
                                        "ORDER BY nmDestino"),
                         {{":oculto", oculto}});
    cmbDestino->setCurrentIndex(idDestino >= 1 ? exq::lists::RetornaIndexComboBox(cmbDestino, idDestino) : 0);
}

// Lists the subjects of the destination chosen in the combo, not of the idDestino held before: the
// member is overwritten from the combo here. A negative key becomes 0, so the member and the query
// parameter are never below 0.
void TfrmCadProtocolo::MontaAssuntos()
{
    idDestino = std::max(0, exq::lists::CbbChave(cmbDestino));
    exq::lists::MontaCbb(QStringLiteral("-- Selecione um Assunto --"), QStringLiteral("idAssunto"),
                         QStringLiteral("dsAssunto"), cmbAssunto,
                         QStringLiteral("SELECT idAssunto, dsAssunto FROM proAssuntoDestino WHERE idDestino = :destino "
                                        "ORDER BY dsAssunto"),
                         {{":destino", idDestino}});
    cmbAssunto->setCurrentIndex(idAssunto >= 1 ? exq::lists::RetornaIndexComboBox(cmbAssunto, idAssunto) : 0);
}

void TfrmCadProtocolo::cmbDestinoChange()
{
    // The chosen subject belongs to the previous destination. Zeroing it makes MontaAssuntos show
    // the prompt instead of looking for that subject in the new list.
    idAssunto = 0;
    MontaAssuntos();
}

// --- the record ---

void TfrmCadProtocolo::tbtIncluiClick()
{
    // Clicks still arrive while a transfer is running, which is also what lets FormClose cancel
    // one. A new record must not begin while the attachments of the current one are being handled.
    if (FTPEmProcesso) {
        Local->MSG_OK(kProcessando, true);
        return;
    }
    // Zeroed so that both combos start on their prompt and not on the choice of the protocol last
    // shown.
    idDestino = 0;
    idAssunto = 0;
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The base class decides whether insertion starts; if Op did not change, the fields keep
    // showing the current record.
    if (Op != TOperacao::i)
        return;
    MontaDestinos();
    MontaAssuntos();
    // The date and time come from the server, not from this computer's clock. They are for
    // display: SetInsert asks for the time again, so the stored one is that of the save.
    const QDateTime agora = Local->DataServidor();
    // A new protocol has no number yet; SetFields shows it when the saved record is read.
    edtNnProtocolo->clear();
    edtDtProtocolo->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
    edtHrProtocolo->setText(agora.toString(QStringLiteral("HH:mm")));
    edtFilial->setText(Local
                           ->Volte(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :id"),
                                   QStringLiteral("nmFilial"), QString(), {{":id", Local->idFilialUsuario}})
                           .toString()
                           .trimmed());
    edtSolicitante->setText(Local->Nome);
    edtStatusSolicitacao->setText(Local
                                      ->Volte(QStringLiteral("SELECT nmStatusSolicitacao FROM proStatusSolicitacao "
                                                             "WHERE idStatusSolicitacao = :id"),
                                              QStringLiteral("nmStatusSolicitacao"), QString(),
                                              {{":id", p::kSolicitacaoNova}})
                                      .toString()
                                      .trimmed());
    // The e-mail and telephone from the user's registration are suggestions that he can change for
    // this protocol without touching his registration.
    edtEmail->setText(Local
                          ->Volte(QStringLiteral("SELECT dsEmail FROM tbgPessoa WHERE idPessoa = :id"),
                                  QStringLiteral("dsEmail"), QString(), {{":id", Local->idUsuario}})
                          .toString()
                          .trimmed());
    // cdFoneSMS is preferred; cdTelefones is used when the former is null.
    edtTelefone->setText(Local
                             ->Volte(QStringLiteral("SELECT COALESCE(cdFoneSMS, cdTelefones) AS fone FROM tbgPessoa "
                                                    "WHERE idPessoa = :id"),
                                     QStringLiteral("fone"), QString(), {{":id", Local->idUsuario}})
                             .toString()
                             .trimmed());
    Foco();
}

// The base class is deliberately not called, so the screen does not enter its change mode.
// tbtExcluiClick does the same for deletion.
void TfrmCadProtocolo::tbtAlteraClick()
{
    Local->MSG_OK(QStringLiteral("Não é permitido alterar nesta tela, apenas incluir."), false);
}

void TfrmCadProtocolo::tbtExcluiClick()
{
    Local->MSG_OK(QStringLiteral("Não é permitido excluir nesta tela, apenas incluir."), false);
}

// Refused during a transfer, whose rows and record are still in use; a transfer is interrupted
// through FormClose instead.
void TfrmCadProtocolo::tbtCancelaClick()
{
    if (FTPEmProcesso) {
        Local->MSG_OK(kProcessando, true);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
}

void TfrmCadProtocolo::tbtGravaClick()
{
    // Returns nothing, so "return recusa(...)" shows the message, moves the focus to the field and
    // leaves tbtGravaClick in one statement.
    const auto recusa = [this](const QString& texto, QWidget* foco) {
        Local->MSG_OK(texto, true);
        foco->setFocus();
    };
    // The first missing item stops the save, so the user gets one message at a time. The e-mail
    // may stay empty. The destination is checked here although SetInsert sends just the subject,
    // which already belongs to one destination.
    if (Op == TOperacao::i) {
        if (exq::lists::CbbChave(cmbDestino) < 1)
            return recusa(QStringLiteral("Escolha o Destino!"), cmbDestino);
        if (exq::lists::CbbChave(cmbAssunto) < 1)
            return recusa(QStringLiteral("Escolha o Assunto!"), cmbAssunto);
        if (edtTelefone->text().trimmed().isEmpty())
            return recusa(QStringLiteral("Informe o Telefone!"), edtTelefone);
        if (edtTitulo->text().trimmed().isEmpty())
            return recusa(QStringLiteral("Informe o Título!"), edtTitulo);
        if (rchSolicitacao->toPlainText().trimmed().isEmpty())
            return recusa(QStringLiteral("Informe a Descrição do Protocolo!"), rchSolicitacao);
    }
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
}

void TfrmCadProtocolo::SetInsert()
{
    // SPI is used again for each save; clearing it keeps values of the previous protocol from
    // going along.
    SPI->clearParams();
    // The number, forecast, conclusion and person responsible go as null, since none is known when
    // a protocol is opened. The description is sent as typed, spaces and line breaks included,
    // although tbtGravaClick trims it to test whether it is empty.
    SPI->setParam(QStringLiteral("@nnProtocolo"), QVariant())
        .setParam(QStringLiteral("@dtProtocolo"), Local->DataServidor())
        .setParam(QStringLiteral("@dsTitulo"), edtTitulo->text().trimmed())
        .setParam(QStringLiteral("@dsEMail"), edtEmail->text().trimmed())
        .setParam(QStringLiteral("@dsTelefone"), edtTelefone->text().trimmed())
        .setParam(QStringLiteral("@dsSolicitacao"), rchSolicitacao->toPlainText())
        .setParam(QStringLiteral("@idSolicitante"), Local->idUsuario)
        .setParam(QStringLiteral("@idFilial"), Local->idFilialUsuario)
        .setParam(QStringLiteral("@idStatusSolicitacao"), p::kSolicitacaoNova)
        .setParam(QStringLiteral("@idStatusProducao"), p::kProducaoNova)
        .setParam(QStringLiteral("@dtPrevisao"), QVariant())
        .setParam(QStringLiteral("@dtConclusao"), QVariant())
        .setParam(QStringLiteral("@nmResponsavel"), QVariant())
        .setParam(QStringLiteral("@idAssunto"), exq::lists::CbbChave(cmbAssunto))
        .setParam(QStringLiteral("@flRejeicaoLida"), false);
}

// A null key becomes 0, which btnAnexarClick takes as "no saved protocol" and so attaches nothing.
void TfrmCadProtocolo::SetKey()
{
    const QVariant chave = SPI->output(QStringLiteral("@idProtocolo"));
    ChaveID = exq::db::isNull(chave) ? 0 : chave.toInt();
}

void TfrmCadProtocolo::SetFields()
{
    if (QRY->IsEmpty())
        return;
    const auto f = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)); };
    // Set before the rest because the description below is fetched by this key.
    ChaveID = f("idProtocolo").toInt();
    edtNnProtocolo->setText(f("nnProtocolo").toString());
    const QDateTime quando = exq::db::asDateTime(f("dtProtocolo"));
    // A date that is null or cannot be read leaves both the date and the time blank.
    edtDtProtocolo->setText(quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edtHrProtocolo->setText(quando.isValid() ? quando.toString(QStringLiteral("HH:mm")) : QString());
    edtFilial->setText(f("nmFilial").toString().trimmed());
    edtSolicitante->setText(f("nmSolicitante").toString().trimmed());
    edtEmail->setText(f("dsEmail").toString().trimmed());
    edtTelefone->setText(f("dsTelefone").toString().trimmed());
    edtStatusSolicitacao->setText(f("nmStatusSolicitacao").toString().trimmed());
    edtTitulo->setText(f("dsTitulo").toString().trimmed());
    // Fetched on its own because the list query does not carry it. Unlike the other texts it is
    // not trimmed, so its layout is shown as stored.
    rchSolicitacao->setPlainText(Local
                                     ->Volte(QStringLiteral("SELECT dsSolicitacao FROM proProtocolo "
                                                            "WHERE idProtocolo = :id"),
                                             QStringLiteral("dsSolicitacao"), QString(), {{":id", ChaveID}})
                                     .toString());
    // Both ids must be in place before RetornaDados, which selects them in the combos it fills.
    idDestino = f("idDestino").toInt();
    idAssunto = f("idAssunto").toInt();
    RetornaDados();
}

// Focus is requested only when the combo can take it, which it cannot while disabled or on a
// hidden tab.
void TfrmCadProtocolo::Foco()
{
    if (cmbDestino->isEnabled() && cmbDestino->isVisible())
        cmbDestino->setFocus();
}

// --- history and equipment ---

void TfrmCadProtocolo::MontaHistoricoProtocolo()
{
    exq::supervision::protocolos::MontaHistorico(lsvHistorico, ChaveID);
}

// A protocol has no direct link to equipment here: the items are those named in its history. The
// IN subquery lists an item once even when several history rows mention it.
void TfrmCadProtocolo::MontaEquipamentos()
{
    lsvEquipamentos->clear();
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT E.idEquipamento, E.nnTombamentoZPK, E.nmMarca, E.dsModelo, E.dsEquipamento "
                                    "FROM proEquipamento E WHERE E.idEquipamento IN (SELECT H.idEquipamento "
                                    "FROM proHistorico H WHERE H.idProtocolo = :id) ORDER BY E.nnTombamentoZPK"),
                     {{":id", ChaveID}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvEquipamentos);
        item->setText(0, q.text(QStringLiteral("nnTombamentoZPK")).trimmed());
        item->setText(1, q.text(QStringLiteral("nmMarca")).trimmed());
        item->setText(2, q.text(QStringLiteral("dsModelo")).trimmed());
        item->setText(3, q.text(QStringLiteral("dsEquipamento")).trimmed());
        // The row keeps the key of its equipment, which none of the visible columns shows.
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idEquipamento")));
    }
}

// --- attachments ---

void TfrmCadProtocolo::MontaAnexos()
{
    // The rows of a transfer under way stay: it writes its progress into them.
    if (FTPEmProcesso)
        return;
    // Clearing deletes the rows, so ItemProgresso is reset with them; otherwise MostraProgresso
    // could write to a deleted row.
    lsvAnexos->clear();
    ItemProgresso = nullptr;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT A.idArquivoProtocolo, A.idProtocolo, A.nmArquivo, A.dsTamanho "
                                    "FROM proArquivoProtocolo A WHERE A.idProtocolo = :id ORDER BY A.nmArquivo"),
                     {{":id", ChaveID}});
    while (q.next()) {
        // TItemAnexo carries the attachment's data with the row. btnDownloadClick picks rows by
        // this type, which leaves out the plain rows that btnAnexarClick adds during an upload.
        auto* item = new TItemAnexo(lsvAnexos);
        TAnexo& a = item->Anexo;
        a.idArquivoProtocolo = static_cast<int>(q.integer(QStringLiteral("idArquivoProtocolo")));
        a.idProtocolo = static_cast<int>(q.integer(QStringLiteral("idProtocolo")));
        a.nmArquivo = q.text(QStringLiteral("nmArquivo"));
        // Two names are kept: nmArquivo, as stored, builds the download address, while the shorter
        // one is shown and becomes the name of the local file.
        a.nmArquivoSemAData = p::NomeMostrado(a.nmArquivo);
        a.dsTamanho = q.text(QStringLiteral("dsTamanho"));
        a.dsUrl = QStringLiteral("Arquivos/") + a.nmArquivo;
        item->setText(0, a.nmArquivoSemAData);
        item->setText(1, a.dsTamanho);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Both buttons go together, since uploads and downloads share the one transferencia_. A double
// click does not pass through the button, which is why btnDownloadClick tests FTPEmProcesso as
// well.
void TfrmCadProtocolo::HabilitaAnexos(bool habilita)
{
    btnAnexar->setEnabled(habilita);
    btnDownload->setEnabled(habilita);
}

// Serves uploads and downloads alike. Without a row, or with a total not yet known, nothing is
// written, which also rules out a division by zero. 512 bytes of 2048 give 0.25 * 100, shown as 25
// with two decimals and "%".
void TfrmCadProtocolo::MostraProgresso(qint64 recebido, qint64 total)
{
    if (!ItemProgresso || total <= 0)
        return;
    ProgressoMax = total;
    ItemProgresso->setText(
        1, recebido <= 0
               ? QStringLiteral("0%")
               : exq::formatDecimal(static_cast<double>(recebido) / static_cast<double>(total) * 100.0, 2) + u'%');
}

// Records the attachment before the file is sent, so the database decides who gets a name when two
// users send files at once. Returns the key of the new row and leaves the stored name in
// nmArquivo. It throws when the protocol is gone or no name is free, and no row has then been
// reserved.
int TfrmCadProtocolo::ReservaNome(int protocolo, const QString& arquivo, QString& nmArquivo)
{
    const QString tamanho = exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivo));
    // The name is built from the server's time, so computers with different clocks draw from the
    // same sequence.
    QDateTime instante = Local->DataServidor();
    // Another attachment sent in the same second keeps its name: this one takes the next free second.
    for (int tentativa = 0; tentativa < 600; ++tentativa, instante = instante.addSecs(1)) {
        nmArquivo = p::NomeArmazenado(instante, arquivo);
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(p::kSPIproArquivoProtocolo));
        sp.setParam(QStringLiteral("@idProtocolo"), protocolo)
            .setParam(QStringLiteral("@nmArquivo"), nmArquivo)
            .setParam(QStringLiteral("@dsTamanho"), tamanho);
        sp.ExecProc();
        // 1 means the row was inserted. Any result other than 1 and -1 moves on to the next
        // second: if seconds 10 and 11 are taken, the third attempt uses 12.
        if (sp.Retorno() == 1)
            return sp.output(QStringLiteral("@idArquivoProtocolo")).toInt();
        // Another name would not help when the protocol itself is missing, so the search ends at
        // once.
        if (sp.Retorno() == -1)
            throw exq::net::NetError(QStringLiteral("o protocolo não existe mais"));
    }
    // Reached after 600 attempts, that is, ten minutes' worth of consecutive seconds.
    throw exq::net::NetError(QStringLiteral("nenhum nome livre para o arquivo ") + arquivo);
}

// Undoes ReservaNome for a file that was not sent; otherwise the list would offer an attachment
// that the server does not have.
void TfrmCadProtocolo::RemoveReserva(int idArquivoProtocolo)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(p::kSPDproArquivoProtocolo));
    sp.setParam(QStringLiteral("@idArquivoProtocolo"), idArquivoProtocolo);
    sp.ExecProc();
}

// Sends the chosen files one after another: each gets a row in the list, a reserved name and then
// the transfer. The first failure ends the loop; files already sent stay attached and the
// remaining ones are not tried.
void TfrmCadProtocolo::btnAnexarClick()
{
    if (FTPEmProcesso) {
        Local->MSG_OK(kProcessando, true);
        return;
    }
    // An attachment is tied to the protocol's key, so the protocol must have been saved first.
    if (ChaveID <= 0 || QRY->IsEmpty())
        return;
    const QStringList arquivos = exq::DialogService::current().pickOpenFiles(
        QStringLiteral("Abrir arquivo de retorno"), QString(), QStringLiteral("Todos os arquivos (*)"));
    if (arquivos.isEmpty())
        return;

    // Copied so that every file of this batch goes to the same protocol, whatever happens to
    // ChaveID while the transfers run.
    const int protocolo = ChaveID;
    const QString legenda = btnAnexar->text();
    btnAnexar->setText(QStringLiteral("Aguarde..."));
    HabilitaAnexos(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // From here until it is reset, MontaAnexos leaves the rows alone, and the new, cancel, attach
    // and download actions are refused.
    FTPEmProcesso = true;
    QString falha;
    for (const QString& arquivo : arquivos) {
        // Declared outside the try so that the catch can tell whether a name had been reserved: 0
        // means ReservaNome itself failed and there is nothing to remove.
        int reserva = 0;
        QString causa;
        try {
            auto* item = new QTreeWidgetItem(lsvAnexos);
            item->setText(0, QStringLiteral("Enviando arquivo... Aguarde."));
            ItemProgresso = item;
            QString nmArquivo;
            reserva = ReservaNome(protocolo, arquivo, nmArquivo);
            const exq::DeploymentSettings* implantacao = Local->Implantacao.get();
            // The work refers to local variables by reference, so this relies on run() returning
            // only after the work has ended. A failure arrives as an exception, with causa adding
            // detail to the message.
            transferencia_->run([&](const exq::supervision::BackgroundTransfer::Progress& progresso) {
                exq::ftp::AnexarArquivoDoProtocoloViaFTP(implantacao, arquivo, nmArquivo, progresso, &causa);
            });
            item->setText(0, p::NomeMostrado(nmArquivo));
        } catch (const std::exception& e) {
            if (reserva > 0)
                RemoveReserva(reserva);
            // When the user cancelled by closing the screen, the interruption is what he asked for
            // and is not reported as a failure.
            if (!transferencia_->cancelled())
                falha = QString::fromUtf8(e.what()) + (causa.isEmpty() ? QString() : QStringLiteral(": ") + causa);
            break;
        }
    }
    // This state is restored before anything below: MontaAnexos does nothing while FTPEmProcesso
    // is set, and FormClose would ask its question again instead of closing.
    ItemProgresso = nullptr;
    FTPEmProcesso = false;
    QApplication::restoreOverrideCursor();
    btnAnexar->setText(legenda);
    HabilitaAnexos(true);
    if (fecharAoTerminar_) {
        // Closing waits for the event loop, so this method has finished before the screen goes
        // away. With this as context, the call is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    // Replaces the temporary rows with ones read from the database: files sent become
    // downloadable, and the row of a failed one disappears.
    MontaAnexos();
    if (!falha.isEmpty())
        Local->MSG_OK(
            QStringLiteral("Falha ao anexar arquivos! Verifique o tamanho dos mesmos. Máximo de 5Mb!\n") + falha, true);
}

// A double click stands for the Download button and so acts on the ticked rows, not on the row
// clicked.
void TfrmCadProtocolo::lsvAnexosDblClick()
{
    if (lsvAnexos->currentItem() && lsvAnexos->currentItem()->isSelected())
        btnDownloadClick();
}

void TfrmCadProtocolo::btnDownloadClick()
{
    if (FTPEmProcesso) {
        Local->MSG_OK(kProcessando, true);
        return;
    }
    if (lsvAnexos->topLevelItemCount() == 0) {
        Local->MSG_OK(QStringLiteral("Não há arquivos anexos para fazer o download."), false);
        lsvAnexos->setFocus();
        return;
    }
    // Collected before the transfers begin. The pointers stay good during them because MontaAnexos
    // does not clear the list while FTPEmProcesso is set.
    QList<TItemAnexo*> marcados;
    for (int i = 0; i < lsvAnexos->topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<TItemAnexo*>(lsvAnexos->topLevelItem(i));
            item && item->checkState(0) == Qt::Checked)
            marcados << item;
    if (marcados.isEmpty())
        return;
    const QString pasta = exq::DialogService::current().pickFolder(
        QStringLiteral("Selecione uma pasta para baixar os arquivos:"), QString());
    if (pasta.isEmpty())
        return;

    HabilitaAnexos(false);
    FTPEmProcesso = true;
    for (TItemAnexo* item : marcados) {
        // When the user has chosen to close the screen, the files still waiting are skipped;
        // without this test each would begin its own download.
        if (transferencia_->cancelled() && fecharAoTerminar_)
            break;
        BaixaAnexo(item, pasta);
    }
    // As after an upload, the flags are reset before Close, or FormClose would take the transfer
    // as still running.
    ItemProgresso = nullptr;
    FTPEmProcesso = false;
    HabilitaAnexos(true);
    if (fecharAoTerminar_) {
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    Local->MSG_OK(QStringLiteral("Download concluído!"), false);
}

// Downloads one attachment into pasta, showing progress in its row. An unusable name, a refusal to
// overwrite or an address that is not permitted ends just this file, and the loop in
// btnDownloadClick goes on to the next.
void TfrmCadProtocolo::BaixaAnexo(TItemAnexo* item, const QString& pasta)
{
    ItemProgresso = item;
    ProgressoMax = 0;
    const TAnexo anexo = item->Anexo;
    // The local file takes the name shown in the list, not the stored one. Two attachments can
    // therefore lead to the same local name, and the second then meets the question about
    // replacing the file.
    const QString destino = destinoLocal(pasta, item->text(0));
    if (destino.isEmpty()) {
        Local->MSG_OK(QStringLiteral("ERRO: nome de arquivo inválido: \"%1\".").arg(item->text(0)), true);
        return;
    }
    // A file the user already has there is replaced only when the user says so.
    if (QFileInfo::exists(destino) &&
        Local->MSG_SIM_NAO(QStringLiteral("O arquivo \"%1\" já existe nesta pasta.\n\nDESEJA SUBSTITUÍ-LO?")
                               .arg(QFileInfo(destino).fileName())) != mrYes)
        return;
    const QString url = p::EnderecoDoAnexo(urlServidorHTTP, anexo.nmArquivo);
    // Checked before any request is made, on the complete address and not just the folder.
    if (const QString recusa = RecusaDaPastaWeb(url); !recusa.isEmpty()) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + recusa, true);
        return;
    }
    const exq::net::HttpOptions opcoes = OpcoesDoServidorWeb(*Local);
    exq::net::HttpResponse resposta;
    bool comecou = false;
    transferencia_->run([&](const exq::supervision::BackgroundTransfer::Progress& progresso) {
        // The file is written straight to destino. The callback passes on the answer of progresso,
        // and a false one stops the download, which is how a cancellation gets through.
        resposta = exq::net::HttpClient(opcoes).download(url, destino, [&](qint64 recebido, qint64 total) {
            // comecou makes the "0%" appear once, at the first call that knows the total; while
            // the total is unknown, MostraProgresso writes nothing.
            if (total > 0 && !comecou) {
                comecou = true;
                // "0%" first, as the transfer starts.
                if (!progresso(0, total))
                    return false;
            }
            return progresso(recebido, total);
        });
    });
    if (resposta.ok())
        item->setText(1, QStringLiteral("Concluído!"));
    else if (!transferencia_->cancelled())
        Local->MSG_OK(QStringLiteral("ERRO: ") + resposta.text, true);
    item->setText(1, anexo.dsTamanho);
}

// --- closing ---

void TfrmCadProtocolo::FormClose(TCloseAction& action)
{
    if (FTPEmProcesso) {
        // The screen stays open whichever answer is given, because the transfer still uses its
        // rows and members. Answering yes merely asks the transfer to stop.
        action = TCloseAction::caNone;
        if (Local->MSG_SIM_NAO(QStringLiteral("O sistema está processando arquivos em anexo. Se fechar esta tela o "
                                              "processamento será encerrado.\n\nDeseja realmente fechar esta tela?")) ==
            mrYes) {
            // The transfer stops and cleans up after itself; the screen closes once it has.
            fecharAoTerminar_ = true;
            // The flag above is set before cancelling so that it is already there when run()
            // returns; btnAnexarClick or btnDownloadClick then reads it and closes the screen.
            transferencia_->cancel();
        }
        return;
    }
    TfrmCad_SPMestreDetalhe::FormClose(action);
}

EXQ_REGISTER_SCREEN(TfrmCadProtocolo)
