/*
 * Maintains the kinds of service in funServicoPrestado and the two detail tables that hold their
 * premiums by band and by weekday and hour. MontaQry selects the rows, SetFields copies the
 * current one into the controls, and ParametrosServico carries the controls back to the insert and
 * update procedures. ChaveID links it all: it names the row to re-read, update or delete and the
 * owner of the detail rows. The detail tabs follow the mode flags of the row in QRY, not the boxes
 * on screen. Their lists load when a tab comes forward, and their edits go to the database at
 * once, without waiting for the main save.
 */
#include "registries/screens/ufrmCadServicoPrestado.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "core/widgets/CorDeFundo.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/DiasDaSemana.h"
#include "registries/screens/ListaDetalhe.h"
#include "registries/screens/ufrmEditaComissaoPorFaixas.h"
#include "registries/screens/ufrmEditaComissaoPorHora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using exq::registries::AdicionaLinha;
using exq::registries::ChaveSelecionada;

namespace {

// Reads the edit, which holds reais as a double, as Money; the parameters of the service and of
// its bands go through here.
exq::Money valorDe(const TFloatEdt* edt)
{
    return exq::Money::fromDouble(edt->Valor());
}

// The way back from valorDe: takes a column kept in cents and puts reais in the edit, so a stored
// 1250 shows as 12.5.
void mostraValor(TFloatEdt* edt, const QVariant& centavos)
{
    edt->setValor(exq::db::asMoney(centavos).toDouble());
}

// Text for the detail lists, with two decimals. btnAlterarFaixaClick parses this text back into
// Money, so the format must stay one that Money::parse accepts.
QString textoValor(const QVariant& centavos)
{
    return exq::formatDecimal(exq::db::asMoney(centavos).toDouble(), 2);
}

// Creates a value edit as a child of pai, which then owns it; the object name lets it be found by
// findChild.
TFloatEdt* valor(QWidget* pai, const char* nome)
{
    auto* edt = new TFloatEdt(pai);
    edt->setObjectName(QLatin1String(nome));
    return edt;
}

// Creates a named button owned by pai.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* btn = new QPushButton(legenda, pai);
    btn->setObjectName(QLatin1String(nome));
    // Without autoDefault, Enter pressed in a dialog's field does not trigger the button.
    btn->setAutoDefault(false);
    return btn;
}

} // namespace

// Builds the main tab first, then the two detail tabs, and connects the signals last, when the
// widgets they use exist.
TfrmCadServicoPrestado::TfrmCadServicoPrestado(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Serviços Prestados"));
    // Insert, update and delete procedures, in that order; SetInsert, SetUpdate and SetDelete fill
    // their parameters through SPI, SPU and SPD.
    setProcedimentos(QStringLiteral("SPIfunServicoPrestado2"), QStringLiteral("SPUfunServicoPrestado2"),
                     QStringLiteral("SPDfunServicoPrestado"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Serviço"));

    auto* principal = new QVBoxLayout(tbsPrincipal);
    auto* formulario = new QFormLayout;
    formulario->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    edtNome = new QLineEdit(tbsPrincipal);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(100);
    formulario->addRow(QStringLiteral("Nome do Serviço a ser Prestado"), edtNome);
    edtCusto = valor(tbsPrincipal, "edtCusto");
    formulario->addRow(QStringLiteral("Valor do Custo (R$)"), edtCusto);
    principal->addLayout(formulario);

    auto* premios = new QHBoxLayout;
    grbPremiacaoNormal = new QGroupBox(QStringLiteral("Premiação Normal (R$)"), tbsPrincipal);
    grbPremiacaoNormal->setObjectName(QStringLiteral("grbPremiacaoNormal"));
    auto* normal = new QFormLayout(grbPremiacaoNormal);
    edtComissaoExecutante = valor(grbPremiacaoNormal, "edtComissaoExecutante");
    edtComissaoAjudante = valor(grbPremiacaoNormal, "edtComissaoAjudante");
    normal->addRow(QStringLiteral("Executante"), edtComissaoExecutante);
    normal->addRow(QStringLiteral("Ajudante "), edtComissaoAjudante);
    grbPremiacaoSobreAviso = new QGroupBox(QStringLiteral("Premiação SobreAviso (R$)"), tbsPrincipal);
    grbPremiacaoSobreAviso->setObjectName(QStringLiteral("grbPremiacaoSobreAviso"));
    auto* sobreAviso = new QFormLayout(grbPremiacaoSobreAviso);
    edtComissaoSobreAvisoExecutante = valor(grbPremiacaoSobreAviso, "edtComissaoSobreAvisoExecutante");
    edtComissaoSobreAvisoAjudante = valor(grbPremiacaoSobreAviso, "edtComissaoSobreAvisoAjudante");
    sobreAviso->addRow(QStringLiteral("Executante"), edtComissaoSobreAvisoExecutante);
    sobreAviso->addRow(QStringLiteral("Ajudante"), edtComissaoSobreAvisoAjudante);
    premios->addWidget(grbPremiacaoNormal);
    premios->addWidget(grbPremiacaoSobreAviso);
    principal->addLayout(premios);

    auto* caixas = new QGridLayout;
    chkTraslado = exq::registries::CriaCaixa(tbsPrincipal, "chkTraslado", QStringLiteral("Haverá Traslado"));
    chkAlteraStatusOS =
        exq::registries::CriaCaixa(tbsPrincipal, "chkAlteraStatusOS", QStringLiteral("Altera o Status da OS"));
    chkComissaoPorFaixas = exq::registries::CriaCaixa(tbsPrincipal, "chkComissaoPorFaixas",
                                                      QStringLiteral("Comissão calculada por Faixas de Km"));
    chkComissaoPorFaixas->setToolTip(QStringLiteral(
        "(O valor das faixas deverá ser informado na aba \"Comissão por Faixas\" que aparece após clicar em "
        "\"Grava\")"));
    chkComissaoPorHora = exq::registries::CriaCaixa(tbsPrincipal, "chkComissaoPorHora",
                                                    QStringLiteral("Comissão Calculada Por Dia / Hora"));
    chkComissaoPorHora->setToolTip(QStringLiteral(
        "(O valor do dia/hora deverá ser informado na aba \"Comissão por horas\" que aparece após clicar em "
        "\"Grava\")"));
    chkTanato = exq::registries::CriaCaixa(tbsPrincipal, "chkTanato", QStringLiteral("Tanatopraxia"));
    chkDiaria = exq::registries::CriaCaixa(tbsPrincipal, "chkDiaria", QStringLiteral("Diária"));
    chkExigeDataHora =
        exq::registries::CriaCaixa(tbsPrincipal, "chkExigeDataHora", QStringLiteral("Exige Data / Hora"));
    chkReceitaPessoal = exq::registries::CriaCaixa(
        tbsPrincipal, "chkReceitaPessoal", QStringLiteral("Irá ser Utilizado o Valor de Custo na Receita Pessoal"));
    chkUnico = exq::registries::CriaCaixa(
        tbsPrincipal, "chkUnico",
        QStringLiteral("Se Marcado Define que o Serviço Só poderá ser Incluído uma ve Vez na OS"));
    chkExecutante =
        exq::registries::CriaCaixa(tbsPrincipal, "chkExecutante",
                                   QStringLiteral("Se Marcado o Serviço Irá Pedir o Executante Cadastrado no Vorda"));
    chkLiberacaoStatusOS = exq::registries::CriaCaixa(
        tbsPrincipal, "chkLiberacaoStatusOS",
        QStringLiteral("Se Marcado o Serviço  Poderá ser Incluído a Qualquer Momento na OS, independente do "
                       "Status da Mesma"));
    chkAjudaDeCustoTanatopraxista =
        exq::registries::CriaCaixa(tbsPrincipal, "chkAjudaDeCustoTanatopraxista",
                                   QStringLiteral("Aparece no relatório de Ajuda de Custo do Tanatopraxista"));
    chkAjudaDeCustoAuxiliar = exq::registries::CriaCaixa(
        tbsPrincipal, "chkAjudaDeCustoAuxiliar", QStringLiteral("Aparece no relatório de Ajuda de Custo do Auxiliar"));
    chkGerarLinkAcompanhamento =
        exq::registries::CriaCaixa(tbsPrincipal, "chkGerarLinkAcompanhamento",
                                   QStringLiteral("Se marcado permite Gerar Link de Acompanhamento de traslado"));
    chkExigeFilial = exq::registries::CriaCaixa(tbsPrincipal, "chkExigeFilial",
                                                QStringLiteral("Se marcado a Filial Prestadora deverá ser informada"));
    // Sets the layout order only. A new box also needs its pair in the lists of ParametrosServico
    // and SetFields, or it would show but not be saved or loaded.
    const QList<QCheckBox*> ordem = {chkTraslado,
                                     chkAlteraStatusOS,
                                     chkComissaoPorFaixas,
                                     chkComissaoPorHora,
                                     chkTanato,
                                     chkDiaria,
                                     chkExigeDataHora,
                                     chkReceitaPessoal,
                                     chkUnico,
                                     chkExecutante,
                                     chkLiberacaoStatusOS,
                                     chkAjudaDeCustoTanatopraxista,
                                     chkAjudaDeCustoAuxiliar,
                                     chkGerarLinkAcompanhamento,
                                     chkExigeFilial};
    // Short boxes side by side, the long explanations each on a line of its own.
    int linha = 0;
    // The first eight boxes fill two columns: box 0 goes to row 0, column 0, box 1 to row 0,
    // column 1, and the row advances after each odd index. Box 7 lands in row 3 and leaves linha
    // at 4, where box 8 starts the full-width rows. The number of short boxes must stay even, or
    // the first long one would share a row with the last short one.
    for (int i = 0; i < ordem.size(); ++i) {
        if (i < 8) {
            caixas->addWidget(ordem[i], linha, i % 2);
            if (i % 2 == 1)
                ++linha;
        } else {
            caixas->addWidget(ordem[i], linha++, 0, 1, 2);
        }
    }
    principal->addLayout(caixas);
    // Takes up the spare height, so the fields stay together at the top.
    principal->addStretch(1);

    // clicked comes from the user's clicks and not from setChecked, so neither loading a row in
    // SetFields nor the rule's own unticking runs the rule again. Code that changes the boxes must
    // call AplicaRegraPremiacao itself.
    connect(chkComissaoPorFaixas, &QCheckBox::clicked, this, [this] { AplicaRegraPremiacao(chkComissaoPorFaixas); });
    connect(chkComissaoPorHora, &QCheckBox::clicked, this, [this] { AplicaRegraPremiacao(chkComissaoPorHora); });
    // The cost-aid boxes pass no clicked mode, so the rule only refreshes the fixed premiums and
    // unticks nothing.
    connect(chkAjudaDeCustoTanatopraxista, &QCheckBox::clicked, this, [this] { AplicaRegraPremiacao(); });
    connect(chkAjudaDeCustoAuxiliar, &QCheckBox::clicked, this, [this] { AplicaRegraPremiacao(); });

    // The column order is read back by position in btnAlterarFaixaClick: 0 and 1 are the limits, 2
    // to 5 the premiums. Change it together with that method and MontaFaixas.
    lsvFaixas = exq::registries::CriaListaDetalhe(
        nullptr, QStringLiteral("lsvFaixas"),
        {QStringLiteral("De"), QStringLiteral("Até"), QStringLiteral("Premiação Executante"),
         QStringLiteral("Premiação Ajudante"), QStringLiteral("Premiação SobreAviso Executante"),
         QStringLiteral("Premiação SobreAviso Ajudante")});
    btnIncluirFaixa = botao(this, "btnIncluirFaixa", QStringLiteral("Incluir"));
    btnAlterarFaixa = botao(this, "btnAlterarFaixa", QStringLiteral("Alterar"));
    btnExcluirFaixa = botao(this, "btnExcluirFaixa", QStringLiteral("Excluir"));
    tbsFaixas = exq::registries::CriaAbaDetalhe(pgcDados, "tbsFaixas", QStringLiteral("Premiação por Faixas"),
                                                QStringLiteral("Premiação por Faixas"), lsvFaixas,
                                                {btnIncluirFaixa, btnAlterarFaixa, btnExcluirFaixa});
    // MontaHoras fills these five columns by position, in the same order.
    lsvHoras = exq::registries::CriaListaDetalhe(nullptr, QStringLiteral("lsvHoras"),
                                                 {QStringLiteral("Dia da Semana"), QStringLiteral("Hora Inicio"),
                                                  QStringLiteral("Hora Fim"), QStringLiteral("Premiação"),
                                                  QStringLiteral("Premiação Sobre Aviso")});
    btnIncluirHora = botao(this, "btnIncluirHora", QStringLiteral("Incluir"));
    btnAlterarHora = botao(this, "btnAlterarHora", QStringLiteral("Alterar"));
    btnExcluirHora = botao(this, "btnExcluirHora", QStringLiteral("Excluir"));
    tbsHoras = exq::registries::CriaAbaDetalhe(pgcDados, "tbsHoras", QStringLiteral("Premiação Por Horas"),
                                               QStringLiteral("Premiação Por Dia / Hora"), lsvHoras,
                                               {btnIncluirHora, btnAlterarHora, btnExcluirHora});

    connect(btnIncluirFaixa, &QPushButton::clicked, this, [this] { btnIncluirFaixaClick(); });
    connect(btnAlterarFaixa, &QPushButton::clicked, this, [this] { btnAlterarFaixaClick(); });
    connect(btnExcluirFaixa, &QPushButton::clicked, this, [this] { btnExcluirFaixaClick(); });
    // Double-clicking a band is the same as selecting it and pressing Alterar.
    connect(lsvFaixas, &QTreeWidget::itemDoubleClicked, this, [this] { btnAlterarFaixaClick(); });
    connect(btnIncluirHora, &QPushButton::clicked, this, [this] { btnIncluirHoraClick(); });
    connect(btnAlterarHora, &QPushButton::clicked, this, [this] { btnAlterarHoraClick(); });
    connect(btnExcluirHora, &QPushButton::clicked, this, [this] { btnExcluirHoraClick(); });
    // Loads a detail list each time its tab becomes current. The page is compared by widget, so
    // the test does not depend on the position of the tabs.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tbsFaixas)
            MontaFaixas();
        else if (pgcDados->widget(indice) == tbsHoras)
            MontaHoras();
    });
}

// Builds the statement for the current Op. Inserting, updating or filling the fields narrows it to
// ChaveID, so the key must be right before this runs; a search filters by name instead.
void TfrmCadServicoPrestado::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT SP.* FROM funServicoPrestado SP"));
    // A condition that holds for every row, so that each optional filter below can start with AND.
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND SP.idServicoPrestado = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        // Both sides go through fnFold, so the name and the typed text are compared in the same
        // folded form. The dialect's escape clause belongs with the pattern made by likeContains,
        // which must keep wildcard characters typed by the user literal.
        QRY->Add(QStringLiteral("AND fnFold(SP.nmServicoPrestado) LIKE fnFold(:busca)") +
                 DM->ADOConnection1.dialect().likeEscape());
        // Bound as a parameter, so quotes in the typed text cannot break the statement.
        QRY->Bind(QStringLiteral(":busca"), exq::db::likeContains(EdtTextoLocaliza->text()));
    }
    // The id breaks ties between equal names, which keeps their order the same from one run to the
    // next.
    QRY->Add(QStringLiteral("ORDER BY SP.nmServicoPrestado, SP.idServicoPrestado"));
    // The limit of 30 applies outside a search; a search passes 0 instead.
    QRY->Limitar(Op == TOperacao::l ? 0 : 30);
}

// Describes the grid columns and how their values are shown. The column names must match those
// returned by the SELECT SP.* of MontaQry.
void TfrmCadServicoPrestado::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmServicoPrestado"), QStringLiteral("Nome do Serviço"), 350, dbg,
                          TSemFormato);
    Local->AdicionaColuna(QStringLiteral("flTraslado"), QStringLiteral("Traslado"), 60, dbg, TBooleanColumn);
    Local->AdicionaColuna(QStringLiteral("flAlteraStatusOS"), QStringLiteral("Altera OS"), 60, dbg, TBooleanColumn);
    // The money columns take no format here, because the formatter set on QRY at the end of this
    // method already turns their cents into text.
    Local->AdicionaColuna(QStringLiteral("vlCusto"), QStringLiteral("Vl. Custo"), 70, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlComissaoExecutante"), QStringLiteral("Premiação Executante"), 110, dbg,
                          TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlComissaoAjudante"), QStringLiteral("Premiação Ajudante"), 100, dbg,
                          TSemFormato);
    // Money is kept in cents: shown as reais with the decimal comma.
    for (const QString& coluna :
         {QStringLiteral("vlCusto"), QStringLiteral("vlComissaoExecutante"), QStringLiteral("vlComissaoAjudante")})
        QRY->setFormatter(coluna, [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Fills what insert and update have in common. The key is left out: SetUpdate adds it as an input,
// while on insert it is an output that SetKey reads.
void TfrmCadServicoPrestado::ParametrosServico(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@nmServicoPrestado"), edtNome->text());
    // Wrapped with fromValue so that the QVariant carries a Money and not a plain double.
    sp.setParam(QStringLiteral("@vlCusto"), QVariant::fromValue(valorDe(edtCusto)));
    sp.setParam(QStringLiteral("@vlComissaoExecutante"), QVariant::fromValue(valorDe(edtComissaoExecutante)));
    sp.setParam(QStringLiteral("@vlComissaoAjudante"), QVariant::fromValue(valorDe(edtComissaoAjudante)));
    sp.setParam(QStringLiteral("@vlComissaoSobreAvisoExecutante"),
                QVariant::fromValue(valorDe(edtComissaoSobreAvisoExecutante)));
    sp.setParam(QStringLiteral("@vlComissaoSobreAvisoAjudante"),
                QVariant::fromValue(valorDe(edtComissaoSobreAvisoAjudante)));
    // Pairs each parameter with its box. SetFields holds the same pairs under the column names,
    // without the @; the two lists must be kept in step.
    const QList<QPair<const char*, QCheckBox*>> marcas = {
        {"@flTraslado", chkTraslado},
        {"@flAlteraStatusOS", chkAlteraStatusOS},
        {"@flComissaoPorFaixas", chkComissaoPorFaixas},
        {"@flTanato", chkTanato},
        {"@flDiaria", chkDiaria},
        {"@flExigeDataHora", chkExigeDataHora},
        {"@flReceitaPessoal", chkReceitaPessoal},
        {"@flUnico", chkUnico},
        {"@flExecutante", chkExecutante},
        {"@flComissaoPorHora", chkComissaoPorHora},
        {"@flLiberacaoStatusOS", chkLiberacaoStatusOS},
        {"@flAjudaDeCustoTanatopraxista", chkAjudaDeCustoTanatopraxista},
        {"@flAjudaDeCustoAuxiliar", chkAjudaDeCustoAuxiliar},
        {"@flGerarLinkAcompanhamento", chkGerarLinkAcompanhamento},
        {"@flExigeFilial", chkExigeFilial},
    };
    for (const auto& [parametro, chk] : marcas)
        sp.setParam(QLatin1String(parametro), chk->isChecked());
}

void TfrmCadServicoPrestado::SetInsert()
{
    ParametrosServico(*SPI);
}

// Sends the same values as the insert, plus ChaveID to say which row they replace.
void TfrmCadServicoPrestado::SetUpdate()
{
    ParametrosServico(*SPU);
    SPU->setParam(QStringLiteral("@idServicoPrestado"), ChaveID);
}

void TfrmCadServicoPrestado::SetDelete()
{
    SPD->setParam(QStringLiteral("@idServicoPrestado"), ChaveID);
}

// Takes the new row's key from the insert procedure, so it has to run after SPI has been executed.
// MontaQry and the detail lists then work with that key.
void TfrmCadServicoPrestado::SetKey()
{
    const QVariant chave = SPI->output(QStringLiteral("@idServicoPrestado"));
    // A null output becomes 0 instead of keeping the key of the previous row.
    ChaveID = exq::db::isNull(chave) ? 0 : chave.toInt();
}

// Copies the row of QRY into the controls and makes it the current record through ChaveID. With an
// empty result it returns at once and leaves both the controls and the key as they were.
void TfrmCadServicoPrestado::SetFields()
{
    if (QRY->IsEmpty())
        return;
    // Shortens the lookups below; it reads the row QRY stands on at the time of the call.
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)); };
    ChaveID = campo("idServicoPrestado").toInt();
    edtNome->setText(campo("nmServicoPrestado").toString().trimmed());
    mostraValor(edtCusto, campo("vlCusto"));
    mostraValor(edtComissaoExecutante, campo("vlComissaoExecutante"));
    mostraValor(edtComissaoAjudante, campo("vlComissaoAjudante"));
    mostraValor(edtComissaoSobreAvisoExecutante, campo("vlComissaoSobreAvisoExecutante"));
    mostraValor(edtComissaoSobreAvisoAjudante, campo("vlComissaoSobreAvisoAjudante"));
    const QList<QPair<const char*, QCheckBox*>> marcas = {
        {"flTraslado", chkTraslado},
        {"flAlteraStatusOS", chkAlteraStatusOS},
        {"flComissaoPorFaixas", chkComissaoPorFaixas},
        {"flTanato", chkTanato},
        {"flDiaria", chkDiaria},
        {"flExigeDataHora", chkExigeDataHora},
        {"flReceitaPessoal", chkReceitaPessoal},
        {"flUnico", chkUnico},
        {"flExecutante", chkExecutante},
        {"flComissaoPorHora", chkComissaoPorHora},
        {"flLiberacaoStatusOS", chkLiberacaoStatusOS},
        {"flAjudaDeCustoTanatopraxista", chkAjudaDeCustoTanatopraxista},
        {"flAjudaDeCustoAuxiliar", chkAjudaDeCustoAuxiliar},
        {"flGerarLinkAcompanhamento", chkGerarLinkAcompanhamento},
        {"flExigeFilial", chkExigeFilial},
    };
    // setChecked does not emit clicked, so the premium rule does not run here. tbtAlteraClick
    // applies it when editing begins.
    for (const auto& [coluna, chk] : marcas)
        chk->setChecked(exq::db::asBool(campo(coluna)));
}

void TfrmCadServicoPrestado::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

// With no argument neither mode is unticked and the fixed premiums are just brought in line with
// the boxes. Example: bands are ticked and the user ticks hours; bands are cleared, porTabela is
// true, and the four premiums become 0 and are disabled.
void TfrmCadServicoPrestado::AplicaRegraPremiacao(QCheckBox* clicada)
{
    // The other mode is cleared only when the clicked one has been ticked; unticking a mode does
    // not turn the other on.
    if (clicada == chkComissaoPorFaixas && chkComissaoPorFaixas->isChecked())
        chkComissaoPorHora->setChecked(false);
    else if (clicada == chkComissaoPorHora && chkComissaoPorHora->isChecked())
        chkComissaoPorFaixas->setChecked(false);
    // True when either table mode is on, in which case the premiums come from the detail rows.
    const bool porTabela = chkComissaoPorFaixas->isChecked() || chkComissaoPorHora->isChecked();
    for (TFloatEdt* edt :
         {edtComissaoExecutante, edtComissaoAjudante, edtComissaoSobreAvisoExecutante, edtComissaoSobreAvisoAjudante}) {
        // Zeroed and not just disabled, because ParametrosServico sends these edits whatever their
        // state. Leaving the mode enables them again but does not bring the earlier values back.
        if (porTabela)
            edt->setValor(0);
        exq::PintaFundo(edt, porTabela ? exq::CorDeFundo::FaceDeBotao : exq::CorDeFundo::Janela);
    }
    // Disabling a group box also disables the edits inside it.
    grbPremiacaoNormal->setEnabled(!porTabela);
    grbPremiacaoSobreAviso->setEnabled(!porTabela);
}

// Reads the flags from the row in QRY and not from the boxes, so ticking a mode does not show its
// tab before the save. An early return changes nothing: the tabs keep the visibility they had.
void TfrmCadServicoPrestado::MostraAbasDosModos()
{
    // While inserting the record on screen is not the list's row: its detail tabs stay hidden.
    if (Op == TOperacao::i || !QRY->Active() || QRY->IsEmpty())
        return;
    // setTabVisible works by index, so the position is looked up from the page each time.
    pgcDados->setTabVisible(pgcDados->indexOf(tbsFaixas),
                            exq::db::asBool(QRY->FieldByName(QStringLiteral("flComissaoPorFaixas"))));
    pgcDados->setTabVisible(pgcDados->indexOf(tbsHoras),
                            exq::db::asBool(QRY->FieldByName(QStringLiteral("flComissaoPorHora"))));
}

// Lets the base class start the insert, then sets the starting state of this screen's own boxes.
void TfrmCadServicoPrestado::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // Op tells whether the screen is really inserting after the base call; if not, the boxes
    // belong to the row on show and are left alone.
    if (Op != TOperacao::i)
        return;
    chkComissaoPorFaixas->setChecked(false);
    chkExigeDataHora->setChecked(false);
    // Runs after the boxes are set, because the rule works from their state.
    AplicaRegraPremiacao();
}

// The base call comes first, so that the rule acts on the ticks of the record being edited.
void TfrmCadServicoPrestado::tbtAlteraClick()
{
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    if (Op != TOperacao::u)
        return;
    // For a service in a table mode this zeroes and disables the fixed premiums as soon as editing
    // begins, so the next save sends zeros for them.
    AplicaRegraPremiacao();
    MostraAbasDosModos();
}

// The tabs are set again after the base has cancelled, from the flags of the row then in QRY.
void TfrmCadServicoPrestado::tbtCancelaClick()
{
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    MostraAbasDosModos();
}

// Must follow the base save: a mode just ticked or unticked changes its tab only once QRY holds
// the saved flag.
void TfrmCadServicoPrestado::tbtGravaClick()
{
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    MostraAbasDosModos();
}

// Moving to another row can change the mode, so the tabs are matched to the row each time the data
// page is shown.
void TfrmCadServicoPrestado::tbsDadosShow()
{
    TfrmCad_SPMestreDetalhe::tbsDadosShow();
    MostraAbasDosModos();
}

// --- bands by distance ---

void TfrmCadServicoPrestado::MontaFaixas()
{
    // Cleared before the check, so that no bands of an earlier service stay in view when there is
    // no current row.
    lsvFaixas->clear();
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    // Ordered by the limits of the band, with the id to settle equal ones; a service without bands
    // leaves the list empty.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT C.* FROM funComissaoServicoPrestado C WHERE C.idServicoPrestado = :id "
                                    "ORDER BY C.qtDe, C.qtAte, C.idComissao"),
                     {{QStringLiteral(":id"), ChaveID}});
    while (q.next()) {
        // idComissao goes in as the key of the line and not as a column; the edit and delete
        // buttons get it back through ChaveDaLinha and ChaveSelecionada.
        AdicionaLinha(lsvFaixas, q.value(QStringLiteral("idComissao")).toInt(),
                      {q.value(QStringLiteral("qtDe")).toString(), q.value(QStringLiteral("qtAte")).toString(),
                       textoValor(q.value(QStringLiteral("vlComissaoExecutante"))),
                       textoValor(q.value(QStringLiteral("vlComissaoAjudante"))),
                       textoValor(q.value(QStringLiteral("vlComissaoSobreAvisoExecutante"))),
                       textoValor(q.value(QStringLiteral("vlComissaoSobreAvisoAjudante")))});
    }
}

// Saves one band from the editor's fields. An idComissao of 0 means a new band and picks the
// insert procedure; other values update that band. Failure is reported here and not returned, so
// the callers reload the list in both cases.
void TfrmCadServicoPrestado::GravaFaixa(int idComissao, const TfrmEditaComissaoPorFaixas& editor)
{
    const bool inclui = idComissao == 0;
    exq::db::StoredProc sp(DM->ADOConnection1, inclui ? QStringLiteral("SPIfunComissaoServicoPrestado2")
                                                      : QStringLiteral("SPUfunComissaoServicoPrestado2"));
    // Only the update gets a key; the insert is called without one.
    if (!inclui)
        sp.setParam(QStringLiteral("@idComissao"), idComissao);
    sp.setParam(QStringLiteral("@qtDe"), editor.edtDe->Valor());
    sp.setParam(QStringLiteral("@qtAte"), editor.edtAte->Valor());
    sp.setParam(QStringLiteral("@vlComissaoExecutante"), QVariant::fromValue(valorDe(editor.edtComissaoExecutante)));
    sp.setParam(QStringLiteral("@vlComissaoAjudante"), QVariant::fromValue(valorDe(editor.edtComissaoAjudante)));
    sp.setParam(QStringLiteral("@vlComissaoSobreAvisoExecutante"),
                QVariant::fromValue(valorDe(editor.edtComissaoSobreAvisoExecutante)));
    sp.setParam(QStringLiteral("@vlComissaoSobreAvisoAjudante"),
                QVariant::fromValue(valorDe(editor.edtComissaoSobreAvisoAjudante)));
    // Ties the band to the service on show, so ChaveID must already be the key of a saved row.
    sp.setParam(QStringLiteral("@idServicoPrestado"), ChaveID);
    sp.ExecProc();
    // A return value of -1 is how the procedure signals failure.
    if (sp.Retorno() == -1)
        Local->MSG_OK(inclui ? QStringLiteral("Tentativa de Inserir falhou!")
                             : QStringLiteral("Tentativa de Alterar falhou!"),
                      true);
}

void TfrmCadServicoPrestado::btnIncluirFaixaClick()
{
    TfrmEditaComissaoPorFaixas editor(this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The key 0 makes GravaFaixa insert.
    GravaFaixa(0, editor);
    MontaFaixas();
}

// Fills the editor from the texts of the selected line instead of querying the band again, so it
// depends on the column order and on the formats written by MontaFaixas.
void TfrmCadServicoPrestado::btnAlterarFaixaClick()
{
    QTreeWidgetItem* linha = lsvFaixas->currentItem();
    // A tree can have a current item that is not selected, so both are tested.
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione uma comissão para alterar."), true);
        lsvFaixas->setFocus();
        return;
    }
    TfrmEditaComissaoPorFaixas editor(this);
    editor.edtDe->setValor(linha->text(0).toInt());
    editor.edtAte->setValor(linha->text(1).toInt());
    // Same order as the premium columns of the list.
    const QList<TFloatEdt*> premios = {editor.edtComissaoExecutante, editor.edtComissaoAjudante,
                                       editor.edtComissaoSobreAvisoExecutante, editor.edtComissaoSobreAvisoAjudante};
    // Premium i comes from column 2 + i: 0 reads column 2, the executor's premium, and 3 reads
    // column 5. Text that cannot be parsed becomes a default Money.
    for (int i = 0; i < premios.size(); ++i)
        premios[i]->setValor(exq::Money::parse(linha->text(2 + i)).value_or(exq::Money()).toDouble());
    // Copied before the dialog opens, so the line is not touched after the dialog's event loop has
    // run.
    const int idComissao = exq::registries::ChaveDaLinha(linha);
    if (editor.exec() != QDialog::Accepted)
        return;
    GravaFaixa(idComissao, editor);
    MontaFaixas();
}

void TfrmCadServicoPrestado::btnExcluirFaixaClick()
{
    // A key of 0 stands for no selected line.
    const int idComissao = ChaveSelecionada(lsvFaixas);
    if (idComissao == 0) {
        Local->MSG_OK(QStringLiteral("Selecione uma comissão para excluir."), true);
        lsvFaixas->setFocus();
        return;
    }
    // Any answer other than yes leaves the band in place.
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir esta comissão?")) != mrYes)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDfunComissaoServicoPrestado"));
    sp.setParam(QStringLiteral("@idComissao"), idComissao);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
    // Runs after a failure too, so the list shows what the table really holds.
    MontaFaixas();
}

// --- premiums by weekday and hour ---

void TfrmCadServicoPrestado::MontaHoras()
{
    // Same pattern as MontaFaixas: clear, stop if there is no current row, then load by ChaveID.
    lsvHoras->clear();
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT C.* FROM funServicoPrestadoComissaoPorHora C WHERE C.idServicoPrestado = "
                                    ":id ORDER BY C.nnDiaSemana, C.hrInicio, C.idRegistro"),
                     {{QStringLiteral(":id"), ChaveID}});
    while (q.next()) {
        // Keeps idRegistro as the line's key and shows the weekday by name. left(5) drops the
        // seconds: "08:30:00" becomes "08:30".
        AdicionaLinha(lsvHoras, q.value(QStringLiteral("idRegistro")).toInt(),
                      {exq::registries::nomeDoDia(q.value(QStringLiteral("nnDiaSemana")).toInt()),
                       q.value(QStringLiteral("hrInicio")).toString().left(5),
                       q.value(QStringLiteral("hrFim")).toString().left(5),
                       textoValor(q.value(QStringLiteral("vlComissao"))),
                       textoValor(q.value(QStringLiteral("vlComissaoSobreAviso")))});
    }
}

// Hands the editor the owning service and a record key of 0 for a new row. Unlike the bands,
// nothing is saved here: the result of exec is ignored and the list is simply read again.
void TfrmCadServicoPrestado::btnIncluirHoraClick()
{
    TfrmEditaComissaoPorHora editor(this);
    editor.idServicoPrestado = ChaveID;
    editor.idRegistro = 0;
    editor.exec();
    MontaHoras();
}

// Passes the editor just the two keys; no values are taken from the list, unlike
// btnAlterarFaixaClick.
void TfrmCadServicoPrestado::btnAlterarHoraClick()
{
    const int idRegistro = ChaveSelecionada(lsvHoras);
    if (idRegistro == 0) {
        Local->MSG_OK(QStringLiteral("Selecione a Comissão que Deseja Alterar!"), true);
        return;
    }
    TfrmEditaComissaoPorHora editor(this);
    editor.idServicoPrestado = ChaveID;
    editor.idRegistro = idRegistro;
    editor.exec();
    MontaHoras();
}

// Deletes the selected row after confirmation, with the same steps as btnExcluirFaixaClick but its
// own procedure and key.
void TfrmCadServicoPrestado::btnExcluirHoraClick()
{
    const int idRegistro = ChaveSelecionada(lsvHoras);
    if (idRegistro == 0) {
        Local->MSG_OK(QStringLiteral("Selecione uma comissão para excluir."), true);
        lsvHoras->setFocus();
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir esta comissão?")) != mrYes)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDfunServicoPrestadoComissaoPorHora"));
    sp.setParam(QStringLiteral("@idRegistro"), idRegistro);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
    // Reloads whether or not the delete worked.
    MontaHoras();
}

EXQ_REGISTER_SCREEN(TfrmCadServicoPrestado)
