/*
 * Edits the rows of funComissaoAcordo: a description, four percentages, a range of days and the
 * user who receives the commission on operating costs. MontaQry selects, SetFields loads the edits
 * and Parametros sends them to the insert or update procedure, all around the key in ChaveID. The
 * combo of users is filled each time the data page is shown, and this has to happen before a
 * record's user can be chosen in it.
 */
#include "commissions/screens/ufrmCadTabelaComissaoAcordoOS.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/services/RightsServices.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadTabelaComissaoAcordoOS)

namespace {

constexpr qint64 kTelaTabelaAcordo = 106010000;
constexpr qint64 kIncluiFaixaAcordo = 104030001, kAlteraFaixaAcordo = 104030002, kExcluiFaixaAcordo = 104030005;
// Column names as they stand in the table. SetVisible pairs them by position with its titles and
// widths, so a change of order here must be made there too.
const char* const kPercentuaisAcordo[] = {"vlPercentualExecutante", "vlPercentualGerente", "vlPercentualGeare",
                                          "vlCustoRoderirudor"};

// Registers the right of the screen itself and those of its three operations while the program
// loads, under one shared title. They are the same constants the constructor puts on the form and
// the buttons, so the two places must change together.
const bool direitosUfrmCadTabelaComissaoAcordoOS = [] {
    const QString titulo = QStringLiteral("Cadastro de Tabela de Comissão de Acordo de OS");
    exq::direitos::RegistraOperacao(kTelaTabelaAcordo, titulo);
    exq::direitos::RegistraOperacoesDeCadastro(titulo, kIncluiFaixaAcordo, kAlteraFaixaAcordo, kExcluiFaixaAcordo);
    return true;
}();

// The percentages use the money edit and travel as Money from the query to the procedure, so no
// step here goes through floating point.
exq::MoneyEdit* percentual(QWidget* pai, const char* nome)
{
    auto* edit = new exq::MoneyEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    return edit;
}

} // namespace

TfrmCadTabelaComissaoAcordoOS::TfrmCadTabelaComissaoAcordoOS(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadTabelaComissaoAcordoOS"));
    setWindowTitle(QStringLiteral("Cadastro de Tabela de Comissão de Acordo de OS"));
    exq::direitos::SetTag(this, kTelaTabelaAcordo);
    exq::direitos::SetTag(tbtInclui, kIncluiFaixaAcordo);
    exq::direitos::SetTag(tbtAltera, kAlteraFaixaAcordo);
    exq::direitos::SetTag(tbtExclui, kExcluiFaixaAcordo);
    setProcedimentos(QStringLiteral("SPIfunComissaoAcordo"), QStringLiteral("SPUfunComissaoAcordo"),
                     QStringLiteral("SPDfunComissaoAcordo"));
    cmbLocalizaPor->addItem(QStringLiteral("Descrição"));

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    EdtDsDescricao = new QLineEdit(tbsDados);
    EdtDsDescricao->setObjectName(QStringLiteral("EdtDsDescricao"));
    EdtDsDescricao->setMaxLength(250);
    formulario->addRow(QStringLiteral("Descrição"), EdtDsDescricao);
    EdtVlComissaoExecutante = percentual(tbsDados, "EdtVlComissaoExecutante");
    formulario->addRow(QStringLiteral("% Comissão Executante"), EdtVlComissaoExecutante);
    EdtVlComissaoGerente = percentual(tbsDados, "EdtVlComissaoGerente");
    formulario->addRow(QStringLiteral("% Comissão Gerente"), EdtVlComissaoGerente);
    EdtVlComissaoGeare = percentual(tbsDados, "EdtVlComissaoGeare");
    formulario->addRow(QStringLiteral("% Comissão Geare"), EdtVlComissaoGeare);
    layout->addLayout(formulario);

    auto* dias = new QGroupBox(QStringLiteral("Intervalo de Dias"), tbsDados);
    auto* formDias = new QFormLayout(dias);
    EdtDe = new TIntegerEdt(dias);
    EdtDe->setObjectName(QStringLiteral("EdtDe"));
    formDias->addRow(QStringLiteral("De"), EdtDe);
    EdtAte = new TIntegerEdt(dias);
    EdtAte->setObjectName(QStringLiteral("EdtAte"));
    formDias->addRow(QStringLiteral("Até"), EdtAte);
    layout->addWidget(dias);

    auto* custos = new QGroupBox(QStringLiteral("Custos Operacionais"), tbsDados);
    auto* formCustos = new QFormLayout(custos);
    EdtVlCustoRoderirudor = percentual(custos, "EdtVlCustoRoderirudor");
    formCustos->addRow(QStringLiteral("% Comissão"), EdtVlCustoRoderirudor);
    // Left empty here: tbsDadosShow fills it, so the users are those active when the page is shown
    // and not when the form was built.
    CmbComissionado = new exq::QueryCombo(custos);
    CmbComissionado->setObjectName(QStringLiteral("CmbComissionado"));
    formCustos->addRow(QStringLiteral("Comissionado"), CmbComissionado);
    layout->addWidget(custos);
    layout->addStretch(1);
}

void TfrmCadTabelaComissaoAcordoOS::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT idComissaoAcordo, dsComissaoAcordo, vlPercentualExecutante, vlPercentualGerente, "
                            "vlPercentualGeare, vlCustoRoderirudor, idUsuarioComissionado, qtdDe, qtdAte "
                            "FROM funComissaoAcordo WHERE 1 = 1"));
    // Fetches the one record by key for an insert, an update or a filling of the edits. The search
    // below is a separate test and can add its own condition to this one.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idComissaoAcordo = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        QRY->Add(QStringLiteral("AND ") +
                 exq::frames::CondicaoContem(QStringLiteral("dsComissaoAcordo"), QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    } else {
        // Only a listing that is not a search is cut at 100 rows.
        QRY->Limitar(100);
    }
    // Bands sharing a description follow one another by their first day, so 1 to 30 comes before
    // 31 to 60; the key settles what is still equal.
    QRY->Add(QStringLiteral("ORDER BY dsComissaoAcordo, qtdDe, idComissaoAcordo"));
}

void TfrmCadTabelaComissaoAcordoOS::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("dsComissaoAcordo"), QStringLiteral("Descrição"), 150, dbg, TSemFormato);
    const QString titulos[] = {QStringLiteral("% Executante"), QStringLiteral("% Gerente"), QStringLiteral("% Geare"),
                               QStringLiteral("% Roderirudor")};
    const int larguras[] = {80, 60, 60, 80};
    // One index reads three arrays: i = 1 takes vlPercentualGerente, "% Gerente" and width 60. A
    // fifth percentage needs an entry in each array, a higher bound here and its column in the
    // select of MontaQry.
    for (int i = 0; i < 4; ++i) {
        const QString coluna = QLatin1String(kPercentuaisAcordo[i]);
        Local->AdicionaColuna(coluna, titulos[i], larguras[i], dbg, TSemFormato);
        // The formatter is tied to the column by name, so it must be the name used in the select.
        // It gives the grid the text of the money value.
        QRY->setFormatter(coluna, [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
    }
    Local->AdicionaColuna(QStringLiteral("qtdDe"), QStringLiteral("De"), 60, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("qtdAte"), QStringLiteral("Até"), 60, dbg, TSemFormato);
}

// Serves both insert and update, so a new field is added once. The key is not among the
// parameters: SetUpdate sends it and SetKey receives it.
void TfrmCadTabelaComissaoAcordoOS::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@dsComissaoAcordo"), EdtDsDescricao->text());
    sp.setParam(QStringLiteral("@vlPercentualExecutante"), QVariant::fromValue(EdtVlComissaoExecutante->Valor()));
    sp.setParam(QStringLiteral("@vlPercentualGerente"), QVariant::fromValue(EdtVlComissaoGerente->Valor()));
    sp.setParam(QStringLiteral("@vlPercentualGeare"), QVariant::fromValue(EdtVlComissaoGeare->Valor()));
    sp.setParam(QStringLiteral("@vlCustoRoderirudor"), QVariant::fromValue(EdtVlCustoRoderirudor->Valor()));
    // Takes the user now chosen in the combo. The idUsuarioComissionado field holds the one loaded
    // with the record and does not follow later choices.
    sp.setParam(QStringLiteral("@idUsuarioComissionado"), CmbComissionado->Chave());
    sp.setParam(QStringLiteral("@qtdDe"), EdtDe->Valor());
    sp.setParam(QStringLiteral("@qtdAte"), EdtAte->Valor());
}

void TfrmCadTabelaComissaoAcordoOS::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadTabelaComissaoAcordoOS::SetUpdate()
{
    // Without the key the procedure could not tell which band to change; the rest is the same as
    // for an insert.
    SPU->setParam(QStringLiteral("@idComissaoAcordo"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadTabelaComissaoAcordoOS::SetDelete()
{
    SPD->setParam(QStringLiteral("@idComissaoAcordo"), ChaveID);
}

void TfrmCadTabelaComissaoAcordoOS::SetKey()
{
    // The key of the new band is an output of the insert, so this can only follow a run of SPI.
    // From then on MontaQry, SetUpdate and SetDelete work on that record.
    ChaveID = SPI->output(QStringLiteral("@idComissaoAcordo")).toInt();
}

void TfrmCadTabelaComissaoAcordoOS::MontaComissionados()
{
    // Only users without an inactivation date are offered. Sorting by key after the name keeps
    // people of the same name in a fixed order, which matters because a new band starts on the
    // first entry.
    CmbComissionado->Preenche(QStringLiteral("SELECT idUsuario, nmUsuario FROM vwUsuario WHERE dtInativo IS NULL "
                                             "ORDER BY nmUsuario, idUsuario"),
                              {}, QStringLiteral("idUsuario"), QStringLiteral("nmUsuario"));
}

// The combo is filled before the base step because setChave can only choose a key already listed;
// filled afterwards, it would lose a user chosen by SetFields.
void TfrmCadTabelaComissaoAcordoOS::tbsDadosShow()
{
    // The active users of the moment, also for a new band (which then starts on the first).
    MontaComissionados();
    TfrmCad_SP::tbsDadosShow();
}

void TfrmCadTabelaComissaoAcordoOS::SetFields()
{
    // With no row, the edits, the combo and ChaveID are left as they are.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idComissaoAcordo")).toInt();
    EdtDsDescricao->setText(QRY->FieldByName(QStringLiteral("dsComissaoAcordo")).toString().trimmed());
    EdtVlComissaoExecutante->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlPercentualExecutante"))));
    EdtVlComissaoGerente->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlPercentualGerente"))));
    EdtVlComissaoGeare->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlPercentualGeare"))));
    EdtVlCustoRoderirudor->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlCustoRoderirudor"))));
    EdtDe->setValor(QRY->FieldByName(QStringLiteral("qtdDe")).toInt());
    EdtAte->setValor(QRY->FieldByName(QStringLiteral("qtdAte")).toInt());
    // A band without a user opens on the first one; a user since made inactive is not listed, and
    // the band then opens with none chosen.
    idUsuarioComissionado = QRY->FieldByName(QStringLiteral("idUsuarioComissionado")).toInt();
    // A null user reads as 0 through toInt, so a value below 1 means none. With users listed, 0
    // gives index 0; a key such as 57 that is not listed gives -1, as does 0 with an empty list.
    // Falling back to the first user for a missing key would put another person's name on the band
    // at the next save.
    if (idUsuarioComissionado < 1)
        CmbComissionado->setCurrentIndex(CmbComissionado->count() > 0 ? 0 : -1);
    else if (!CmbComissionado->setChave(idUsuarioComissionado))
        CmbComissionado->setCurrentIndex(-1);
}

void TfrmCadTabelaComissaoAcordoOS::Foco()
{
    // Selects the description so that typing replaces it at once.
    EdtDsDescricao->selectAll();
    EdtDsDescricao->setFocus();
}
