/*
 * Edits streets, lists them by city, neighbourhood and name, and guards what may be saved. The
 * keys idBairro and idDistrito are the real state of the address: SetFields or the two lookup
 * buttons set them, and RetornaDados then turns them into the read-only names on the form.
 * MontaQry serves three uses, the first page, a search and the reading of one row, and shapes its
 * SQL differently for each so that the whole street table is not sorted. Before a save,
 * AntesDeGravar checks the CEP, then the name, then the needs of a contract, and the first refusal
 * stops it.
 */
#include "registries/screens/ufrmCadLogradouro.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Query.h"
#include "registries/Cep.h"
#include "registries/Public.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Registered during static initialisation. The first four codes are repeated as tags in the
// constructor and must match them; the last one is tied to no button there.
const bool direitosUfrmCadLogradouro = [] {
    exq::direitos::RegistraOperacao(102014000, QStringLiteral("Cadastro de Logradouros"));
    exq::direitos::RegistraOperacao(102014001, QStringLiteral("Cadastro de Logradouros - Incluir"));
    exq::direitos::RegistraOperacao(102014002, QStringLiteral("Cadastro de Logradouros - Alterar"));
    exq::direitos::RegistraOperacao(102014005, QStringLiteral("Cadastro de Logradouros - Excluir"));
    exq::direitos::RegistraOperacao(exq::registries::kDireitoHomologaEndereco, QStringLiteral("Homologar Endereços"));
    return true;
}();

// The order must be that of the items added to cmbLocalizaPor, because MontaQry switches on its
// index: "CEP" is the fourth item, index 3, and PorCEP is 3.
enum Localiza { PorNome, PorBairro, PorCidade, PorCEP };

// Gives the stored procedure a null unless the field shows a name and the key is positive. With
// key 7 and the field showing "Centro" the result is 7; with key 7 and an empty field, or "Centro"
// and key 0, it is null. The text counts too, because RetornaDados empties it when the key finds
// no row.
QVariant chaveSeInformado(const QLineEdit* campo, int chave)
{
    return campo->text().isEmpty() || chave <= 0 ? QVariant() : QVariant(chave);
}

} // namespace

TfrmCadLogradouro::TfrmCadLogradouro(QWidget* parent) : TfrmCadNivelEndereco(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Logradouros"));
    exq::direitos::SetTag(this, 102014000);
    exq::direitos::SetTag(tbtInclui, 102014001);
    exq::direitos::SetTag(tbtAltera, 102014002);
    exq::direitos::SetTag(tbtExclui, 102014005);
    setProcedimentos(QStringLiteral("dbo.SPItbgLogradouro3"), QStringLiteral("dbo.SPUtbgLogradouro3"),
                     QStringLiteral("dbo.SPDtbgLogradouro2"));
    cmbLocalizaPor->addItems(
        {QStringLiteral("Nome"), QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("CEP")});
    // Connected after the items are added: the first item becomes current as the list is filled,
    // and that change would otherwise already call the handler.
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] { cmbLocalizaPorChange(); });

    edtNome = CampoNome(QStringLiteral("edtNome"), QStringLiteral("Nome"), 150);
    edtCEP = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Cep, tbsDados);
    edtCEP->setObjectName(QStringLiteral("edtCEP"));
    // Without this, eventFilter would not see the focus leave the field and the CEP would be
    // checked on saving alone.
    edtCEP->installEventFilter(this);
    Formulario->addRow(QStringLiteral("CEP"), edtCEP);
    edtBairro = CampoSomenteLeitura(QStringLiteral("edtBairro"), QStringLiteral("Bairro"));
    btnBairro = BotaoDeBusca(edtBairro, QStringLiteral("btnBairro"), [this] { btnBairroClick(); });
    edtCidade = CampoSomenteLeitura(QStringLiteral("edtCidade"), QStringLiteral("Cidade"));
    edtEstado = CampoSomenteLeitura(QStringLiteral("edtEstado"), QStringLiteral("Estado"));
    edtUF = CampoSomenteLeitura(QStringLiteral("edtUF"), QStringLiteral("UF"));
    edtDistrito = CampoSomenteLeitura(QStringLiteral("edtDistrito"), QStringLiteral("Distrito (Opcional)"));
    btnDistrito = new QToolButton(tbsDados);
    btnDistrito->setObjectName(QStringLiteral("btnDistrito"));
    btnDistrito->setText(QStringLiteral("..."));
    Local->BtnEdit(edtDistrito, btnDistrito);
    connect(btnDistrito, &QToolButton::clicked, this, [this] { btnDistritoClick(); });
    // BotaoDeBusca made the neighbourhood's button the one the note disables.
    btnPai = btnBairro;
    CriaAviso(QStringLiteral("(Ao alterar o logradouro não é permitido mudar de bairro)"));
}

void TfrmCadLogradouro::cmbLocalizaPorChange()
{
    // A CEP is searched as the streets store it, hyphen included.
    EdtTextoLocaliza->setInputMask(
        cmbLocalizaPor->currentIndex() == PorCEP ? exq::EditMask(exq::EditMask::Cep).mascaraQt() : QString());
    // Text typed for one kind of search is dropped when the kind changes, since a name does not
    // fit the CEP mask, nor a CEP a name search.
    EdtTextoLocaliza->clear();
}

void TfrmCadLogradouro::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT L.idLogradouro, L.cdCEP, L.nmLogradouro, L.idBairro, L.idDistrito, L.flHomologado,"
                            " E.sgEstado, C.nmCidade, B.nmBairro,"
                            " CASE L.flHomologado WHEN 1 THEN 'Sim' ELSE 'Não' END AS dsHomologado"));
    // The left joins keep a street that has no neighbourhood or no district; without a
    // neighbourhood its city and state come out null too.
    QRY->Add(QStringLiteral("FROM tbgLogradouro L"
                            " LEFT JOIN tbgDistrito D ON D.idDistrito = L.idDistrito"
                            " LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro"
                            " LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade"
                            " LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado"
                            " WHERE 1 = 1"));
    FiltraChave(QStringLiteral("L.idLogradouro"), PreencherCampos);
    // True when one row is wanted by its key, in which case the first-page restriction below must
    // not be added, as the row may lie far outside that page.
    const bool porChave = Op == TOperacao::i || Op == TOperacao::u || PreencherCampos;
    if (Op != TOperacao::l && !porChave) {
        // The first rows of an order that spans three tables, without sorting every street:
        // only the streets without a neighbourhood and those of the first 25 neighbourhoods
        // that have streets (in city and name order, with every neighbourhood tied with the
        // 25th) can be among them. Each set is small and found through an index; the tie is
        // an equality so that the planner sees how few rows it gives.
        const QString comRuas =
            QStringLiteral("EXISTS (SELECT 1 FROM tbgLogradouro L3 WHERE L3.idBairro = %1.idBairro)");
        // Each neighbourhood counted has at least one street, so 25 of them are enough to fill a
        // page of 25 rows. OFFSET 24 picks the 25th, and the equality adds those that share its
        // city and name: if the 25th and 26th are both "Centro" in the same city, LIMIT 25 takes
        // just one, and the UNION brings in the other, whose streets may sort first. With fewer
        // than 25 neighbourhoods the OFFSET finds no row, the equality matches nothing, and the
        // LIMIT 25 part already holds them all.
        QRY->Add(
            QStringLiteral("AND L.idLogradouro IN (SELECT L5.idLogradouro FROM tbgLogradouro L5 WHERE L5.idBairro IS"
                           " NULL UNION ALL SELECT L6.idLogradouro FROM tbgLogradouro L6 WHERE L6.idBairro IN"
                           " (SELECT P.idBairro FROM (SELECT B2.idBairro FROM tbgBairro B2 JOIN tbgCidade C2 ON"
                           " C2.idCidade = B2.idCidade WHERE %1 ORDER BY C2.nmCidade, B2.nmBairro LIMIT 25) P"
                           " UNION SELECT B8.idBairro FROM tbgBairro B8 JOIN tbgCidade C8 ON C8.idCidade ="
                           " B8.idCidade WHERE (C8.nmCidade, B8.nmBairro) = (SELECT C3.nmCidade, B3.nmBairro"
                           " FROM tbgBairro B3 JOIN tbgCidade C3 ON C3.idCidade = B3.idCidade WHERE %2"
                           " ORDER BY C3.nmCidade, B3.nmBairro LIMIT 1 OFFSET 24)))")
                .arg(comRuas.arg(QStringLiteral("B2")), comRuas.arg(QStringLiteral("B3"))));
    }
    if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text();
        // The few neighbourhoods (or those of the cities) whose name starts with the text are
        // found through the folded name's index, and the listed streets through their
        // neighbourhood index. A street found has a neighbourhood, and so a city (each
        // neighbourhood names one): saying so lets the planner join the three as inner joins and
        // read the cities in name order until the page is full, instead of every street.
        auto comecaCom = [&](const QString& coluna) {
            // Column and text are both folded, so they are compared in the same form. The
            // dialect's escape clause has to follow the LIKE pattern directly, hence its place
            // before the closing parenthesis.
            QRY->Add(QStringLiteral("AND L.idBairro IN (SELECT B4.idBairro FROM tbgBairro B4"
                                    " JOIN tbgCidade C4 ON C4.idCidade = B4.idCidade WHERE fnFold(%1) LIKE :busca")
                         .arg(coluna) +
                     DM->ADOConnection1.dialect().likeEscape() + QLatin1Char(')'));
            QRY->Add(QStringLiteral("AND C.idCidade IS NOT NULL"));
            // The bound name is the same one the CEP search uses; the switch runs a single case,
            // so it is bound once per query.
            QRY->Bind(QStringLiteral(":busca"), exq::db::likeStartsWith(exq::db::fold(texto)));
        };
        switch (cmbLocalizaPor->currentIndex()) {
        case PorNome:
            // The list's order spans three tables: reading the streets in their own order fills
            // no page sooner, so every candidate of the index is read, without counting them first.
            QRY->AddCondition(
                exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("tbgLogradouro"),
                                                                     .column = QStringLiteral("nmLogradouro"),
                                                                     .text = texto,
                                                                     .alias = QStringLiteral("L"),
                                                                     .everyCandidate = true}));
            break;
        case PorBairro:
            comecaCom(QStringLiteral("B4.nmBairro"));
            break;
        case PorCidade:
            comecaCom(QStringLiteral("C4.nmCidade"));
            break;
        case PorCEP:
            // An exact match, unlike the other searches: part of a CEP does not find the streets
            // that begin with it.
            QRY->Add(QStringLiteral("AND L.cdCEP = :busca"));
            QRY->Bind(QStringLiteral(":busca"),
                      exq::EditMask(exq::EditMask::Cep).texto(EdtTextoLocaliza->displayText()));
            break;
        }
    }
    // The key comes last so that streets equal in city, neighbourhood and name still have one
    // fixed order.
    QRY->Add(QStringLiteral("ORDER BY C.nmCidade, B.nmBairro, L.nmLogradouro, L.idLogradouro"));
    // The 25 belongs with LIMIT 25 and OFFSET 24 above. Raised alone to 50, it could show too few
    // rows: 25 neighbourhoods of one street each supply 25.
    QRY->Limitar(Op == TOperacao::l ? 0 : 25);
}

void TfrmCadLogradouro::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("UF"), 20, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 150, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmBairro"), QStringLiteral("Bairro"), 170, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmLogradouro"), QStringLiteral("Nome do Logradouro"), 170, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("cdCEP"), QStringLiteral("CEP"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsHomologado"), QStringLiteral("Homologado"), 80, dbg, TSemFormato);
}

// Rebuilds the read-only names from the two keys, so it must run after every change to them. A key
// that finds no row, such as 0, empties its fields, so no name of an earlier street stays behind.
void TfrmCadLogradouro::RetornaDados()
{
    exq::db::Query bairro(DM->ADOConnection1,
                          QStringLiteral("SELECT TRIM(B.nmBairro) AS nmBairro, TRIM(C.nmCidade) AS nmCidade, "
                                         "TRIM(E.nmEstado) AS nmEstado, TRIM(E.sgEstado) AS sgEstado "
                                         "FROM tbgBairro B JOIN tbgCidade C ON C.idCidade = B.idCidade "
                                         "JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE B.idBairro = :id"),
                          {{QStringLiteral(":id"), idBairro}});
    const bool achou = bairro.next();
    edtBairro->setText(achou ? bairro.text("nmBairro") : QString());
    edtCidade->setText(achou ? bairro.text("nmCidade") : QString());
    edtEstado->setText(achou ? bairro.text("nmEstado") : QString());
    edtUF->setText(achou ? bairro.text("sgEstado") : QString());

    // The district is read by itself because it is optional and does not depend on the
    // neighbourhood found above.
    exq::db::Query distrito(
        DM->ADOConnection1,
        QStringLiteral("SELECT TRIM(nmDistrito) AS nmDistrito FROM tbgDistrito WHERE idDistrito = :id"),
        {{QStringLiteral(":id"), idDistrito}});
    edtDistrito->setText(distrito.next() ? distrito.text("nmDistrito") : QString());
}

void TfrmCadLogradouro::ZeraPai()
{
    // Both parents go together. The names on the form are not touched here, but chaveSeInformado
    // already sends null for a key of 0.
    idBairro = 0;
    idDistrito = 0;
}

// Holds what insert and update have in common; the two callers add the street's key themselves, as
// it differs between them.
void TfrmCadLogradouro::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@nmLogradouro"), edtNome->text());
    sp.setParam(QStringLiteral("@cdCEP"), edtCEP->Valor());
    sp.setParam(QStringLiteral("@idBairro"), chaveSeInformado(edtBairro, idBairro));
    sp.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
    sp.setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin);
    sp.setParam(QStringLiteral("@idDistrito"), chaveSeInformado(edtDistrito, idDistrito));
}

void TfrmCadLogradouro::SetInsert()
{
    // The key is not known yet, so 0 is sent, and SetKey reads the real one from the procedure's
    // output.
    SPI->setParam(QStringLiteral("@idLogradouro"), 0);
    Parametros(*SPI);
}

void TfrmCadLogradouro::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idLogradouro"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadLogradouro::SetDelete()
{
    SPD->setParam(QStringLiteral("@idLogradouro"), ChaveID);
    SPD->setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin);
}

void TfrmCadLogradouro::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idLogradouro")).toInt();
}

void TfrmCadLogradouro::SetFields()
{
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idLogradouro")).toInt();
    // Kept apart from the field, which the user can edit, so that AntesDeGravar can hand both the
    // loaded and the typed name to VerificaNome.
    nmLogradouro = QRY->FieldByName(QStringLiteral("nmLogradouro")).toString().trimmed();
    edtNome->setText(nmLogradouro);
    edtCEP->setValor(QRY->FieldByName(QStringLiteral("cdCEP")).toString().trimmed());
    // A null neighbourhood or district becomes 0 here, the same value that ZeraPai uses for none.
    idBairro = QRY->FieldByName(QStringLiteral("idBairro")).toInt();
    idDistrito = QRY->FieldByName(QStringLiteral("idDistrito")).toInt();
    flHomologadoDaLinha = QRY->FieldByName(QStringLiteral("flHomologado"));
    // Needs idBairro and idDistrito of the new row, so it stays after them.
    RetornaDados();
}

void TfrmCadLogradouro::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

void TfrmCadLogradouro::tbtAlteraClick()
{
    // The refusal comes before the inherited click, so the form does not enter editing when Altera
    // is false.
    if (!Altera) {
        Local->MSG_OK(QStringLiteral("Não é permitido alterar!"), false);
        return;
    }
    TfrmCadNivelEndereco::tbtAlteraClick();
}

void TfrmCadLogradouro::btnBairroClick()
{
    int chave = 0;
    // When the lookup gives no choice, the street keeps the neighbourhood it had; chave is a local
    // so that idBairro is not touched until then.
    if (!ConsultaRegistro(QStringLiteral("TfrmCadBairro"), chave))
        return;
    idBairro = chave;
    RetornaDados();
}

void TfrmCadLogradouro::btnDistritoClick()
{
    int chave = 0;
    if (!ConsultaRegistro(QStringLiteral("TfrmCadDistrito"), chave))
        return;
    idDistrito = chave;
    RetornaDados();
}

bool TfrmCadLogradouro::VerificaCEP()
{
    if (exq::registries::CepAceitoNoLogradouro(edtCEP->Texto()))
        return true;
    Local->MSG_OK(QStringLiteral("CEP incorreto!\n\nQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\n\n"
                                 "Então, para evitar erros futuros, informe o CEP corretamente!"),
                  true);
    edtCEP->clear();
    return false;
}

// The tests run from left to right, and the cast to QFocusEvent is valid only because the type has
// already been found to be FocusOut.
bool TfrmCadLogradouro::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the CEP while editing checks it; a refused one is emptied at once.
    if (watched == edtCEP && event->type() == QEvent::FocusOut && (Op == TOperacao::i || Op == TOperacao::u) &&
        exq::registries::SaidaDoCampo(*static_cast<QFocusEvent*>(event), *edtCEP))
        VerificaCEP();
    // The event is passed on whatever the check said, so the field still gets its FocusOut and the
    // inherited filter its turn.
    return TfrmCadNivelEndereco::eventFilter(watched, event);
}

bool TfrmCadLogradouro::VerificaContrato()
{
    // The first thing missing is the one reported, in the order of the tests. A name made only of
    // blanks counts as missing. The messages are plain UTF-8 bytes, which is why fromUtf8 converts
    // them for display.
    const char* falta = nullptr;
    if (edtNome->text().trimmed().isEmpty())
        falta = "O Nome do Logradouro é Obrigatório";
    else if (edtBairro->text().isEmpty() && edtDistrito->text().isEmpty())
        falta = "O Bairro Ou Distrito é Obrigatório";
    else if (edtCidade->text().isEmpty())
        falta = "A Cidade é Obrigatória";
    if (!falta)
        return true;
    Local->MSG_OK(QString::fromUtf8(falta), true);
    edtNome->setFocus();
    return false;
}

TfrmCadNivelEndereco::Decisao TfrmCadLogradouro::AntesDeGravar(int& escolhido)
{
    // Comes first, so a refused CEP ends the save before the name check can open its dialog of
    // similar streets.
    if (!VerificaCEP())
        return Decisao::Para;
    // Within the neighbourhood only: a street with none has nothing to be compared with.
    // Closing the similar streets' dialog without a choice saves the typed street.
    static const RegraDeNome regra{
        exq::registries::NivelLogradouro(),
        QStringLiteral("Não é permitido incluir este logradouro pois já existe um logradouro com este nome no mesmo "
                       "bairro da mesma cidade.\n\nClique no botão 'Cancelar' e depois localize o logradouro desejado "
                       "ao invés de incluir."),
        QStringLiteral("Não é permitido alterar este logradouro pois já existe um logradouro com este nome no mesmo "
                       "bairro da mesma cidade.\n\nClique no botão 'Cancelar' e depois localize o logradouro desejado "
                       "ao invés de alterar."),
        [](const QString& nome, int idPai, int idProprio) {
            // Turns a negative answer into 0 and lets a chosen street's key through: -1 becomes 0,
            // while 58 stays 58.
            return std::max(exq::registries::LogradouroSemelhante(nome, idPai, idProprio), 0);
        }};
    // An empty neighbourhood field is passed as parent 0 even if idBairro still holds a key, the
    // same rule chaveSeInformado applies when saving.
    const Decisao decisao =
        VerificaNome(regra, edtNome, nmLogradouro, edtBairro->text().isEmpty() ? 0 : idBairro, escolhido);
    // Every decision other than Grava goes back to the caller as it is, with escolhido as
    // VerificaNome left it.
    if (decisao != Decisao::Grava)
        return decisao;
    // Asked last and for contract addresses alone; an ordinary street may be saved without a
    // neighbourhood.
    if (isCadastroContrato && !VerificaContrato())
        return Decisao::Para;
    return Decisao::Grava;
}

EXQ_REGISTER_SCREEN(TfrmCadLogradouro)
