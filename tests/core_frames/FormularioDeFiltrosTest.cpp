// The filter form a report screen states: the fields made in the order stated (the tab order),
// named, and laid out as the statements say, every caption beside or over its own field.
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "core/widgets/ScreenFit.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using exq::reports::FormularioDeFiltros;

// Where a widget lies in the window.
QRect naTela(const QWidget* w, const QWidget* tela)
{
    // mapTo() adds up the offsets through the parents, so a field inside a group box and one
    // directly in the window can be compared. `w` must lie under `tela`. The sum needs no visible
    // window, only a layout already activated.
    return {w->mapTo(tela, QPoint(0, 0)), w->size()};
}

// The label showing `texto`.
const QLabel* legenda(const QWidget& tela, const QString& texto)
{
    // The text must match exactly, colon included, and the first match wins, so a caption looked
    // up here should be unique in its window.
    for (const QLabel* l : tela.findChildren<QLabel*>())
        if (l->text() == texto)
            return l;
    // Records the failure with the missing text and goes on, so the caller still gets the null
    // below.
    ADD_FAILURE() << "no caption " << texto.toStdString();
    return nullptr;
}

// The names along the window's tab chain; an option group's buttons go by the group's name.
QStringList cadeiaDeTab(const QWidget& tela)
{
    QStringList nomes;
    // Qt's focus chain is a ring through the window and its descendants, so coming back to `tela`
    // ends the walk.
    for (QWidget* w = tela.nextInFocusChain(); w && w != &tela; w = w->nextInFocusChain()) {
        // Labels, group frames and other widgets that Tab skips are in the ring too and are
        // dropped here.
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        // The buttons inside an option group carry no name of their own, so the parent's name
        // stands for them.
        const QString nome = w->objectName().isEmpty() ? w->parentWidget()->objectName() : w->objectName();
        // Only neighbours are merged: the two buttons of rgOrdem give one entry, but a group split
        // by another field would appear twice and fail the comparison.
        if (nomes.isEmpty() || nomes.last() != nome)
            nomes << nome;
    }
    return nomes;
}

// Lays the hidden window out again at its size, the groups' insides too.
void redistribui(QWidget& tela)
{
    // A hidden window does not get its layout redone by the event loop, so it is forced. The
    // window goes first, as its layout gives the groups the size their own layouts then share out.
    // `tela` and the group boxes under it must have a layout.
    tela.layout()->invalidate();
    tela.layout()->activate();
    for (QGroupBox* grupo : tela.findChildren<QGroupBox*>()) {
        grupo->layout()->invalidate();
        grupo->layout()->activate();
    }
}

bool ladoALado(const QRect& esquerda, const QRect& direita)
{
    // QRect::right() is the last pixel inside, so touching rectangles pass: one over x 0 to 99 and
    // one from x 100 give 99 < 100. The other two comparisons ask for a vertical overlap, not
    // equal tops, so a low caption centred beside a tall list still counts as beside it.
    return esquerda.right() < direita.left() && esquerda.top() < direita.bottom() && direita.top() < esquerda.bottom();
}

bool acimaDe(const QRect& cima, const QRect& baixo)
{
    // Compares heights only: the two may stand in different columns, so tests that care about the
    // column also compare the left edges.
    return cima.bottom() < baixo.top();
}

// One form that mixes a grid, wrapped panels, a section beside them, hour fields and loose options
// with buttons, shared by the tests below. Each test gets a freshly built window, so what one
// changes does not reach the next.
class Formulario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form object is a temporary that ends with this statement, while the widgets it made
        // and the layout live on in `tela`. Order matters twice: it sets the tab order, and a
        // marcaTodos() names a list that an earlier marcavel() must have made. quadros(2) wraps
        // after two panels, aoLado() puts the next section beside the last one, and grade() goes
        // back to captioned columns. botaoAEsquerda() changes the place of the button but not its
        // turn in the tab order.
        FormularioDeFiltros(&tela)
            .cabecalho(QStringLiteral("Filtros"))
            .periodo(dtIni, "dtIni", QStringLiteral("Do dia:"), dtFim, "dtFim", QStringLiteral("Até o dia:"))
            .lista(regional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS --"), 260)
            .marcavel(tipos, "clbTipo", QStringLiteral("Tipo:"), QSize(200, 90))
            .marcaTodos(todosTipos, "chkTipo", QStringLiteral("Todos"), tipos)
            .marca(ativos, "chkAtivos", QStringLiteral("Somente ativos"), true, true)
            .quadros(2)
            .marcavel(prestadoras, "clbPrestadora", QStringLiteral("Prestadora"), QSize(150, 80))
            .marcaTodos(todasPrestadoras, "chkPrestadora", QStringLiteral("Marcar todas"), prestadoras)
            .marcavel(recebedoras, "clbRecebedora", QStringLiteral("Recebedora"), QSize(150, 80))
            .marcavel(servicos, "clbServico", QStringLiteral("Serviço"), QSize(150, 80))
            .aoLado()
            .quadros()
            .opcoes(ordem, "rgOrdem", QStringLiteral("Ordenar por"),
                    {{QStringLiteral("Data"), 0}, {QStringLiteral("Filial"), 1}}, 1)
            .grade()
            .horas(hrIni, "hrIni", QStringLiteral("Hora Inicial"), hrFim, "hrFim", QStringLiteral("Hora Final"))
            .quadros()
            .opcao(analitico, "rbAnalitico", QStringLiteral("Analítico"), true)
            .opcao(sintetico, "rbSintetico", QStringLiteral("Sintético"))
            .botoesAoLado()
            .botao(visualizar, "btnVisualizar", QStringLiteral("Visualizar"))
            .botaoAEsquerda(excel, "btnExcel", QStringLiteral("Excel"))
            .Monta();
        // The window is never shown, so the geometry has to be computed here or the tests would
        // read positions not yet laid out.
        tela.layout()->activate();
    }

    // Owns the widgets below as their Qt parent; the pointers are borrowed and must not be
    // deleted.
    QWidget tela;
    // Null until the form makes the field and writes its address through the reference it was
    // given.
    exq::MaskedEdit* dtIni = nullptr;
    exq::MaskedEdit* dtFim = nullptr;
    exq::MaskedEdit* hrIni = nullptr;
    exq::MaskedEdit* hrFim = nullptr;
    exq::QueryCombo* regional = nullptr;
    exq::CheckList* tipos = nullptr;
    exq::CheckList* prestadoras = nullptr;
    exq::CheckList* recebedoras = nullptr;
    exq::CheckList* servicos = nullptr;
    QCheckBox* todosTipos = nullptr;
    QCheckBox* todasPrestadoras = nullptr;
    QCheckBox* ativos = nullptr;
    exq::RadioGroup* ordem = nullptr;
    QRadioButton* analitico = nullptr;
    QRadioButton* sintetico = nullptr;
    QPushButton* visualizar = nullptr;
    QPushButton* excel = nullptr;
};

TEST_F(Formulario, MakesEachFieldNamedInTheOrderStated)
{
    // Follows the statements, not the places: btnExcel is last here although it stands to the left
    // of btnVisualizar. The two buttons of rgOrdem count as one stop.
    EXPECT_EQ(
        cadeiaDeTab(tela),
        (QStringList{QStringLiteral("dtIni"), QStringLiteral("dtFim"), QStringLiteral("cbbRegional"),
                     QStringLiteral("clbTipo"), QStringLiteral("chkTipo"), QStringLiteral("chkAtivos"),
                     QStringLiteral("clbPrestadora"), QStringLiteral("chkPrestadora"), QStringLiteral("clbRecebedora"),
                     QStringLiteral("clbServico"), QStringLiteral("rgOrdem"), QStringLiteral("hrIni"),
                     QStringLiteral("hrFim"), QStringLiteral("rbAnalitico"), QStringLiteral("rbSintetico"),
                     QStringLiteral("btnVisualizar"), QStringLiteral("btnExcel")}));
    // The name given in the statement finds, from the window, the same object the pointer holds.
    EXPECT_EQ(tela.findChild<QWidget*>(QStringLiteral("clbServico")), servicos);
    // The last number of lista() is a minimum width, not a fixed one, so the grid may still widen
    // the combo.
    EXPECT_EQ(regional->minimumWidth(), 260);
    EXPECT_EQ(tipos->minimumSize(), QSize(200, 90));
    // Both are MaskedEdits; the differing masks show that horas() did not make date fields. The
    // mask texts themselves are left free.
    EXPECT_NE(hrIni->inputMask(), dtIni->inputMask());
}

TEST_F(Formulario, SetsTheDefaultsStated)
{
    EXPECT_TRUE(ativos->isChecked());
    // marcaTodos() takes no starting state, so its box begins clear, unlike chkAtivos, which was
    // stated checked.
    EXPECT_FALSE(todosTipos->isChecked());
    // The last argument of opcoes() was 1, so the second option, Filial, starts chosen and not the
    // first.
    EXPECT_EQ(ordem->ItemIndex(), 1);
    EXPECT_EQ(ordem->title(), QStringLiteral("Ordenar por"));
    EXPECT_TRUE(analitico->isChecked());
    EXPECT_FALSE(sintetico->isChecked());
    // In a dialog, Enter presses a default or autoDefault button; with both off, Enter in a filter
    // does not start the report.
    for (QPushButton* b : {visualizar, excel}) {
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    }
}

TEST_F(Formulario, LaysOutCaptionsBesideOrOverTheirFields)
{
    const QLabel* cabecalho = legenda(tela, QStringLiteral("Filtros"));
    // Asserted because the font is read through the pointer on the next line.
    ASSERT_TRUE(cabecalho);
    EXPECT_TRUE(cabecalho->font().bold());
    EXPECT_TRUE(acimaDe(naTela(cabecalho, &tela), naTela(dtIni, &tela)));

    // In the grid: caption, field; the period in four columns; the other fields across three.
    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Do dia:")), &tela), naTela(dtIni, &tela)));
    EXPECT_TRUE(ladoALado(naTela(dtIni, &tela), naTela(legenda(tela, QStringLiteral("Até o dia:")), &tela)));
    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Regional:")), &tela), naTela(regional, &tela)));
    // The grid has four columns: caption, field, caption, field. Regional covers the last three,
    // so it starts where dtIni starts and ends where dtFim ends, running over the column of the
    // second date caption.
    EXPECT_EQ(naTela(regional, &tela).left(), naTela(dtIni, &tela).left());
    EXPECT_EQ(naTela(regional, &tela).right(), naTela(dtFim, &tela).right());
    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Tipo:")), &tela), naTela(tipos, &tela)));
    // The boxes under their fields, in the fields' columns.
    EXPECT_TRUE(acimaDe(naTela(tipos, &tela), naTela(todosTipos, &tela)));
    EXPECT_EQ(naTela(todosTipos, &tela).left(), naTela(tipos, &tela).left());
    EXPECT_TRUE(acimaDe(naTela(todosTipos, &tela), naTela(ativos, &tela)));
    EXPECT_EQ(naTela(ativos, &tela).left(), naTela(tipos, &tela).left());

    // The panels: captions over their lists, two to a row, the box under its list.
    const QRect prestadora = naTela(prestadoras, &tela);
    const QRect recebedora = naTela(recebedoras, &tela);
    const QRect servico = naTela(servicos, &tela);
    EXPECT_TRUE(acimaDe(naTela(ativos, &tela), naTela(legenda(tela, QStringLiteral("Prestadora")), &tela)));
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Prestadora")), &tela), prestadora));
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Recebedora")), &tela), recebedora));
    EXPECT_TRUE(ladoALado(prestadora, recebedora));
    EXPECT_TRUE(acimaDe(prestadora, naTela(todasPrestadoras, &tela)));
    // Prestadora's box belongs to its panel in the first row, so the wrapped panel has to start
    // below the box and not just below the list.
    EXPECT_TRUE(acimaDe(naTela(todasPrestadoras, &tela), servico));
    EXPECT_EQ(servico.left(), prestadora.left());
    // The options' row beside the panels.
    EXPECT_TRUE(naTela(ordem, &tela).left() > recebedora.right());

    // Under them the hour fields, then the loose options with the buttons at their right, the
    // one stated at the left first.
    EXPECT_TRUE(acimaDe(servico, naTela(hrIni, &tela)));
    EXPECT_TRUE(ladoALado(naTela(hrIni, &tela), naTela(hrFim, &tela)));
    EXPECT_TRUE(acimaDe(naTela(hrIni, &tela), naTela(analitico, &tela)));
    EXPECT_TRUE(ladoALado(naTela(analitico, &tela), naTela(sintetico, &tela)));
    EXPECT_TRUE(ladoALado(naTela(sintetico, &tela), naTela(excel, &tela)));
    EXPECT_TRUE(ladoALado(naTela(excel, &tela), naTela(visualizar, &tela)));
    // Both sides are inclusive pixel positions, hence the - 1: in a window 500 wide with a right
    // margin of 9, the button's last pixel is 490.
    EXPECT_EQ(naTela(visualizar, &tela).right(), tela.width() - 1 - tela.layout()->contentsMargins().right());
}

TEST_F(Formulario, FixesTheWindowToTheFormsSize)
{
    // Equal minimum and maximum sizes are how Qt holds a window at a fixed size, so the user
    // cannot stretch the form; the size held is the one the layout asks for.
    EXPECT_EQ(tela.minimumSize(), tela.maximumSize());
    EXPECT_EQ(tela.size(), tela.layout()->sizeHint());
}

TEST(FormularioEmGrupos, FramesEachPanelInAGroupTitledWithItsCaption)
{
    QWidget tela;
    exq::CheckList* regionais = nullptr;
    exq::CheckList* filiais = nullptr;
    QCheckBox* todas = nullptr;
    QPushButton* visualizar = nullptr;
    exq::MaskedEdit* ini = nullptr;
    exq::MaskedEdit* fim = nullptr;
    // The true in quadros() asks for the frames, and with 0 as the count both panels stay in one
    // row. The true in botoesAoLado() goes with the button standing at the bottom of that row, not
    // at its top or middle.
    FormularioDeFiltros(&tela)
        .quadros(0, true)
        .marcavel(regionais, "clbRegional", QStringLiteral("REGIONAL"))
        .marcaTodos(todas, "chkRegional", QStringLiteral("Marca todas"), regionais)
        .marcavel(filiais, "clbFilial", QStringLiteral("FILIAL"))
        .periodoEmGrupo(QStringLiteral("OS's:"), ini, "edtIni", QStringLiteral("Do Dia"), fim, "edtFim",
                        QStringLiteral("Ao Dia"), false)
        .botoesAoLado(true)
        .botao(visualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    tela.layout()->activate();

    // The cast gives null when the parent is no group box, so the assertion on it is the test that
    // the list was framed at all.
    const auto* grupo = qobject_cast<QGroupBox*>(regionais->parentWidget());
    ASSERT_TRUE(grupo);
    EXPECT_EQ(grupo->title(), QStringLiteral("REGIONAL"));
    // The box goes inside the frame of the list it marks and is not left in the window below it.
    EXPECT_EQ(todas->parentWidget(), grupo);
    ASSERT_TRUE(qobject_cast<QGroupBox*>(filiais->parentWidget()));
    EXPECT_EQ(qobject_cast<QGroupBox*>(filiais->parentWidget())->title(), QStringLiteral("FILIAL"));
    EXPECT_TRUE(ladoALado(naTela(regionais, &tela), naTela(filiais, &tela)));
    // The framed period under the panels, the button at the bottom of its row.
    const auto* periodo = qobject_cast<QGroupBox*>(ini->parentWidget());
    ASSERT_TRUE(periodo);
    EXPECT_TRUE(acimaDe(naTela(regionais, &tela), naTela(periodo, &tela)));
    EXPECT_TRUE(ladoALado(naTela(periodo, &tela), naTela(visualizar, &tela)));
    // The framed period is taller than the button, so equal bottoms tell bottom alignment from
    // centring.
    EXPECT_EQ(naTela(visualizar, &tela).bottom(), naTela(periodo, &tela).bottom());
    // Tab passes from frame to frame as stated; the frames themselves are no stops.
    EXPECT_EQ(cadeiaDeTab(tela),
              (QStringList{QStringLiteral("clbRegional"), QStringLiteral("chkRegional"), QStringLiteral("clbFilial"),
                           QStringLiteral("edtIni"), QStringLiteral("edtFim"), QStringLiteral("btnVisualizar")}));
}

} // namespace

namespace {

// A screen that made its fields in an order of its own keeps that tab order; the form lays them
// out as stated, under the caption the screen keeps.
TEST(FormularioDeCamposDaTela, LaysOutTheScreensFieldsKeepingTheirTabOrder)
{
    QWidget tela;
    // Qt adds a widget to the end of the focus chain when it is created under its parent. These
    // are created in an order unlike the one stated below, with the end date before the start
    // date, so the two orders can be told apart.
    auto* lista = new exq::CheckList(&tela);
    lista->setObjectName(QStringLiteral("clbTipo"));
    auto* fim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, &tela);
    fim->setObjectName(QStringLiteral("dtFim"));
    auto* inicio = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, &tela);
    inicio->setObjectName(QStringLiteral("dtIni"));
    auto* todos = new QCheckBox(QStringLiteral("Todos"), &tela);
    todos->setObjectName(QStringLiteral("chkTipo"));
    auto* visualizar = new QPushButton(QStringLiteral("Visualizar"), &tela);
    visualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // A label the screen owns, passed to campo() in place of a text; the form is to place this one
    // and make none.
    auto* rotulo = new QLabel(QStringLiteral("Tipo:"), &tela);
    // These overloads take widgets that exist, so the form only places them: it gives no names and
    // must not touch the tab chain.
    FormularioDeFiltros(&tela)
        .periodoJunto(QStringLiteral("Do dia"), inicio, QStringLiteral("a"), fim)
        .campo(rotulo, lista)
        .abaixo(todos, lista)
        .botao(visualizar)
        .Monta();
    tela.layout()->activate();

    // The creation order: dtFim still comes before dtIni although the form shows dtIni at the
    // left.
    EXPECT_EQ(cadeiaDeTab(tela),
              (QStringList{QStringLiteral("clbTipo"), QStringLiteral("dtFim"), QStringLiteral("dtIni"),
                           QStringLiteral("chkTipo"), QStringLiteral("btnVisualizar")}));
    const QList<QLabel*> legendas = tela.findChildren<QLabel*>();
    // legenda() would stop at the first match and miss a duplicate, so the labels are counted.
    EXPECT_EQ(std::count_if(legendas.begin(), legendas.end(),
                            [](const QLabel* l) { return l->text() == QStringLiteral("Tipo:"); }),
              1)
        << "the screen's own caption, no other";
    EXPECT_TRUE(ladoALado(naTela(inicio, &tela), naTela(fim, &tela)));
    EXPECT_TRUE(acimaDe(naTela(inicio, &tela), naTela(lista, &tela)));
    EXPECT_TRUE(ladoALado(naTela(rotulo, &tela), naTela(lista, &tela)));
    EXPECT_TRUE(acimaDe(naTela(lista, &tela), naTela(todos, &tela)));
    EXPECT_EQ(naTela(todos, &tela).left(), naTela(lista, &tela).left());
    EXPECT_TRUE(acimaDe(naTela(todos, &tela), naTela(visualizar, &tela)));
}

// Two controls share a row, each across half of the grid's columns, under two captions.
TEST(FormularioDeCamposDaTela, SharesARowInHalves)
{
    QWidget tela;
    exq::MaskedEdit* inicio = nullptr;
    exq::MaskedEdit* fim = nullptr;
    exq::CheckList* status = nullptr;
    exq::CheckList* tipos = nullptr;
    // A named object here, not a temporary, because the two lists are created between its
    // statements.
    FormularioDeFiltros formulario(&tela);
    formulario.periodo(inicio, "dtIni", QStringLiteral("Do Dia"), fim, "dtFim", QStringLiteral("Ao Dia"));
    // Created after periodo() made the dates, which puts the lists after them in the focus chain.
    status = new exq::CheckList(&tela);
    tipos = new exq::CheckList(&tela);
    // The first metades() places two texts and the second two controls, giving a row of captions
    // over a row of lists.
    formulario.metades(QStringLiteral("Status"), QStringLiteral("Tipo")).metades(status, tipos).Monta();
    tela.layout()->activate();

    // Half of the four columns is a caption column plus its field column. Status runs from the
    // left of "Do Dia" to the right of dtIni, and Tipo from the left of "Ao Dia" to the right of
    // dtFim.
    const QRect ao = naTela(legenda(tela, QStringLiteral("Ao Dia")), &tela);
    EXPECT_EQ(naTela(legenda(tela, QStringLiteral("Status")), &tela).left(),
              naTela(legenda(tela, QStringLiteral("Do Dia")), &tela).left());
    EXPECT_EQ(naTela(legenda(tela, QStringLiteral("Tipo")), &tela).left(), ao.left());
    EXPECT_EQ(naTela(status, &tela).right(), naTela(inicio, &tela).right());
    EXPECT_EQ(naTela(tipos, &tela).left(), ao.left());
    EXPECT_EQ(naTela(tipos, &tela).right(), naTela(fim, &tela).right());
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Status")), &tela), naTela(status, &tela)));
}

// Two captioned fields of the screen share a row as a period's fields do; a row of bare controls
// keeps a box in a column under its control.
TEST(FormularioDeCamposDaTela, PairsFieldsAndStacksABoxInAPlainRow)
{
    QWidget tela;
    auto* coordenador = new exq::QueryCombo(&tela);
    auto* empresa = new exq::QueryCombo(&tela);
    auto* causa = new exq::QueryCombo(&tela);
    exq::RadioGroup* tipo = nullptr;
    QCheckBox* seguradora = nullptr;
    QCheckBox* ocultar = nullptr;
    FormularioDeFiltros formulario(&tela);
    // The second dupla() gives one caption and one field, leaving the other half of its row empty;
    // quadros() then ends the grid and starts a row of bare controls.
    formulario.dupla(QStringLiteral("Coordenador:"), coordenador, QStringLiteral("Empresa:"), empresa)
        .dupla(QStringLiteral("Causa:"), causa)
        .quadros()
        .opcoes(tipo, "rgTipo", QStringLiteral("Tipo"), {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}}, 0)
        .marca(seguradora, "chkSeguradora", QStringLiteral("Seguradora"));
    // Can only be placed once marca() has made the control it goes under; abaixo() finds its
    // column through that control.
    ocultar = new QCheckBox(QStringLiteral("Ocultar"), &tela);
    formulario.abaixo(ocultar, seguradora).Monta();
    tela.layout()->activate();

    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Coordenador:")), &tela), naTela(coordenador, &tela)));
    EXPECT_TRUE(ladoALado(naTela(coordenador, &tela), naTela(legenda(tela, QStringLiteral("Empresa:")), &tela)));
    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Empresa:")), &tela), naTela(empresa, &tela)));
    EXPECT_EQ(naTela(causa, &tela).left(), naTela(coordenador, &tela).left());
    // A lone field stated with campo() or lista() runs across the grid; one stated with dupla()
    // keeps to its single column.
    EXPECT_EQ(naTela(causa, &tela).width(), naTela(coordenador, &tela).width()) << "one column, as its pair's";
    // Coordenador, Empresa and Causa. The title of the option group is drawn by the group box and
    // is no QLabel, so it does not count.
    EXPECT_EQ(tela.findChildren<QLabel*>().size(), 3) << "no caption for a second field not given";
    EXPECT_TRUE(ladoALado(naTela(tipo, &tela), naTela(seguradora, &tela)));
    // Ocultar joins the column of Seguradora and does not become the third control of the row.
    EXPECT_TRUE(acimaDe(naTela(seguradora, &tela), naTela(ocultar, &tela)));
    EXPECT_EQ(naTela(ocultar, &tela).left(), naTela(seguradora, &tela).left());
}

// A grid of captions over fields (the first ones side by side, the others across it) in a column
// of its own, beside a column whose last row ends with an option group; the buttons under the
// last column.
TEST(FormularioEmColunas, StandsCaptionsOverFieldsAndSectionsInColumns)
{
    QWidget tela;
    exq::MaskedEdit* inicio = nullptr;
    exq::MaskedEdit* fim = nullptr;
    exq::QueryCombo* regional = nullptr;
    exq::CheckList* tipos = nullptr;
    exq::RadioGroup* filtro = nullptr;
    QPushButton* visualizar = nullptr;
    FormularioDeFiltros formulario(&tela);
    // colunas(3) puts captions over fields, three fields to a row. The period takes two of the
    // places and the number field, created next, the third.
    formulario.colunas(3).periodo(inicio, "dtIni", QStringLiteral("Início"), fim, "dtFim", QStringLiteral("Fim"));
    auto* numero = new QLineEdit(&tela);
    numero->setObjectName(QStringLiteral("edtNumero"));
    // With the first row full, lista() takes a row of its own across the three columns. coluna()
    // then starts a second column at the top of the window, where captions stand beside their
    // fields again, and aoFimDaLinha() moves the options just stated to the end of the list's row.
    formulario.campo(QStringLiteral("Nº"), numero)
        .lista(regional, "cbbRegional", QStringLiteral("Regional"), QStringLiteral("-- TODAS --"), 300)
        .coluna()
        .marcavel(tipos, "clbTipo", QStringLiteral("Tipo:"), QSize(150, 120))
        .opcoes(filtro, "rgFiltro", QStringLiteral("Filtrar por"), {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}},
                1)
        .aoFimDaLinha()
        .botao(visualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    tela.layout()->activate();

    // edtNumero is made by the screen between two statements, and its place between dtFim and
    // cbbRegional comes from that moment of creation.
    EXPECT_EQ(cadeiaDeTab(tela),
              (QStringList{QStringLiteral("dtIni"), QStringLiteral("dtFim"), QStringLiteral("edtNumero"),
                           QStringLiteral("cbbRegional"), QStringLiteral("clbTipo"), QStringLiteral("rgFiltro"),
                           QStringLiteral("btnVisualizar")}));
    EXPECT_EQ(filtro->ItemIndex(), 1);
    // The first column: each caption over its field, three side by side, the list across them.
    const QRect ini = naTela(inicio, &tela);
    const QRect num = naTela(numero, &tela);
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Início")), &tela), ini));
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Fim")), &tela), naTela(fim, &tela)));
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Nº")), &tela), num));
    EXPECT_TRUE(ladoALado(ini, naTela(fim, &tela)));
    EXPECT_TRUE(ladoALado(naTela(fim, &tela), num));
    EXPECT_EQ(naTela(legenda(tela, QStringLiteral("Nº")), &tela).left(), num.left());
    // Equal edges with the first and third fields show that the list spans the three columns and
    // the gaps between them.
    const QRect lista = naTela(regional, &tela);
    EXPECT_TRUE(acimaDe(num, naTela(legenda(tela, QStringLiteral("Regional")), &tela)));
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Regional")), &tela), lista));
    EXPECT_EQ(lista.left(), ini.left());
    EXPECT_EQ(lista.right(), num.right());
    // The second column at the right of the first, from its top: caption, list, and the options
    // in the row's last column; the button under it at the right.
    const QRect marcaveis = naTela(tipos, &tela);
    EXPECT_GT(marcaveis.left(), lista.right());
    // The caption is beside its list here and over its field in the first column: colunas() does
    // not carry over into the column that follows.
    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Tipo:")), &tela), marcaveis));
    EXPECT_TRUE(ladoALado(marcaveis, naTela(filtro, &tela)));
    // The first column begins with a caption and the second with a list, so these two are the
    // topmost items to compare.
    EXPECT_EQ(naTela(legenda(tela, QStringLiteral("Início")), &tela).top(), marcaveis.top())
        << "each column from the window's top";
    EXPECT_TRUE(acimaDe(marcaveis, naTela(visualizar, &tela)));
    // The button belongs to the second column, so it starts to the right of the whole first column
    // and ends flush with the options above it.
    EXPECT_GT(naTela(visualizar, &tela).left(), lista.right());
    EXPECT_EQ(naTela(visualizar, &tela).right(), naTela(filtro, &tela).right());
}

// A pair of fields whose second caption is the screen's own; beside a grid, a row whose first
// control has two boxes stacked under it, spaced as the form's rows; captions over fields in one
// column, a framed period among them.
TEST(FormularioDeCamposDaTela, KeepsTheScreensCaptionAndStacksBoxesUnderAControl)
{
    QWidget tela;
    auto* cidade = new exq::QueryCombo(&tela);
    cidade->setObjectName(QStringLiteral("cbbCidade"));
    auto* bairro = new exq::QueryCombo(&tela);
    bairro->setObjectName(QStringLiteral("cbbBairro"));
    // Given to dupla() in place of the second caption text, while the first caption is still made
    // by the form.
    auto* rotulo = new QLabel(QStringLiteral("Bairro"), &tela);
    rotulo->setObjectName(QStringLiteral("lblBairro"));
    exq::MaskedEdit* inicio = nullptr;
    exq::MaskedEdit* fim = nullptr;
    exq::QueryCombo* filial = nullptr;
    QCheckBox* comFone = nullptr;
    FormularioDeFiltros formulario(&tela);
    // After the pair, grade() opens a new grid holding just a heading, and aoLado() with quadros()
    // sets a row of bare controls to the right of it.
    formulario.dupla(QStringLiteral("Cidade"), cidade, rotulo, bairro)
        .grade()
        .titulo(QStringLiteral("Vencimentos"))
        .aoLado()
        .quadros()
        .marca(comFone, "chkComFone", QStringLiteral("Com Fone"), true);
    // These two boxes are created after comFone and before the fields of the last section, which
    // gives them their turn in the tab order checked at the end.
    auto* semFone = new QCheckBox(QStringLiteral("Sem Fone"), &tela);
    semFone->setObjectName(QStringLiteral("chkSemFone"));
    auto* comTelefone = new QCheckBox(QStringLiteral("Com Telefone"), &tela);
    comTelefone->setObjectName(QStringLiteral("chkComTelefone"));
    // Each box names the one directly above it, so the second abaixo() continues the stack instead
    // of competing for the place under comFone. colunas(1) then opens a section in which captions
    // and fields share a single column.
    formulario.abaixo(semFone, comFone)
        .abaixo(comTelefone, semFone)
        .colunas(1)
        .lista(filial, "cbbFilial", QStringLiteral("Filial"), QStringLiteral("-- TODAS --"), 200)
        .periodoEmGrupo(QStringLiteral("Data"), inicio, "dtIni", QStringLiteral("De"), fim, "dtFim",
                        QStringLiteral("Até"), false)
        .Monta();
    tela.layout()->activate();

    const QList<QLabel*> legendas = tela.findChildren<QLabel*>();
    // Counting catches a second "Bairro" made by the form, which a lookup by text would not.
    EXPECT_EQ(std::count_if(legendas.begin(), legendas.end(),
                            [](const QLabel* l) { return l->text() == QStringLiteral("Bairro"); }),
              1)
        << "the screen's own caption, no other";
    EXPECT_TRUE(ladoALado(naTela(cidade, &tela), naTela(rotulo, &tela)));
    EXPECT_TRUE(ladoALado(naTela(rotulo, &tela), naTela(bairro, &tela)));

    const QRect com = naTela(comFone, &tela);
    const QRect sem = naTela(semFone, &tela);
    const QRect telefone = naTela(comTelefone, &tela);
    EXPECT_TRUE(ladoALado(naTela(legenda(tela, QStringLiteral("Vencimentos")), &tela), com));
    EXPECT_EQ(sem.left(), com.left());
    EXPECT_EQ(telefone.left(), com.left());
    // The free pixels between two boxes: with one ending at 29 and the next starting at 36, 36 -
    // 29 - 1 = 6. Compared with the window's own spacing, this fails if the stack used a different
    // gap from the form's rows.
    EXPECT_EQ(sem.top() - com.bottom() - 1, tela.layout()->spacing());
    EXPECT_EQ(telefone.top() - sem.bottom() - 1, tela.layout()->spacing());

    // The framed period takes the place of a field in the one-column grid, with no caption over
    // it.
    const auto* periodo = qobject_cast<QGroupBox*>(inicio->parentWidget());
    ASSERT_TRUE(periodo);
    EXPECT_TRUE(acimaDe(naTela(legenda(tela, QStringLiteral("Filial")), &tela), naTela(filial, &tela)));
    EXPECT_TRUE(acimaDe(naTela(filial, &tela), naTela(periodo, &tela)));
    EXPECT_EQ(naTela(periodo, &tela).left(), naTela(filial, &tela).left());
    // The same gap sum: an empty caption row kept for the period would add a further spacing.
    EXPECT_EQ(naTela(periodo, &tela).top() - naTela(filial, &tela).bottom() - 1, tela.layout()->spacing())
        << "no empty row between them";
    // The label is no stop, so cbbBairro follows cbbCidade directly; the boxes keep the order of
    // the stack.
    EXPECT_EQ(cadeiaDeTab(tela),
              (QStringList{QStringLiteral("cbbCidade"), QStringLiteral("cbbBairro"), QStringLiteral("chkComFone"),
                           QStringLiteral("chkSemFone"), QStringLiteral("chkComTelefone"), QStringLiteral("cbbFilial"),
                           QStringLiteral("dtIni"), QStringLiteral("dtFim")}));
}

// A screen that lists its results under its form: the form in a layout of its own, the options
// at the grid's right beside its first rows, the buttons under the form, and the window's size
// the screen's, the list growing with it.
TEST(FormularioComResultados, LeavesTheWindowToTheScreenAndStandsOptionsAtTheGridsRight)
{
    QWidget tela;
    exq::QueryCombo* membro = nullptr;
    exq::MaskedEdit* inicio = nullptr;
    exq::MaskedEdit* fim = nullptr;
    exq::QueryCombo* regional = nullptr;
    exq::QueryCombo* filial = nullptr;
    exq::RadioGroup* filtro = nullptr;
    QPushButton* atualizar = nullptr;
    FormularioDeFiltros formulario(&tela);
    // aDireita(2) applies to the options stated just before it: they leave the run of rows and
    // stand to the right, beside the first two. The form is not finished here; Separado() does
    // that once the screen has its own layout.
    formulario.lista(membro, "cbbMembro", QStringLiteral("Membro:"), QStringLiteral("-- ESCOLHA --"), 300)
        .periodo(inicio, "dtIni", QStringLiteral("De:"), fim, "dtFim", QStringLiteral("a"))
        .lista(regional, "cbbRegional", QStringLiteral("Regional:"), QString(), 0)
        .lista(filial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS --"), 0)
        .opcoes(filtro, "rgFiltro", QStringLiteral("Filtrar por"), {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}},
                0)
        .aDireita(2)
        .botao(atualizar, "btnAtualizar", QStringLiteral("Atualizar"));
    // Created after the form's fields, so Tab reaches it last, after the button.
    auto* resultado = new QListWidget(&tela);
    resultado->setObjectName(QStringLiteral("lstResultado"));
    auto* layout = new QVBoxLayout(&tela);
    // Separado() hands the form over as a layout to nest and installs none on the window, which
    // lets the screen stack its result list beneath it.
    layout->addLayout(formulario.Separado());
    layout->addWidget(resultado);
    // Sized before the layout is activated, so the rows are shared out over 900 by 600 and not
    // over the size the form would ask for.
    tela.resize(900, 600);
    layout->activate();

    EXPECT_EQ(cadeiaDeTab(tela),
              (QStringList{QStringLiteral("cbbMembro"), QStringLiteral("dtIni"), QStringLiteral("dtFim"),
                           QStringLiteral("cbbRegional"), QStringLiteral("cbbFilial"), QStringLiteral("rgFiltro"),
                           QStringLiteral("btnAtualizar"), QStringLiteral("lstResultado")}));
    const QRect opcoes = naTela(filtro, &tela);
    const QRect lista = naTela(membro, &tela);
    // Beside the first two rows only: the third row's list ends where the first's does.
    EXPECT_TRUE(ladoALado(lista, opcoes));
    EXPECT_TRUE(ladoALado(naTela(fim, &tela), opcoes));
    // Starting no lower than the first list and ending before the Filial row keeps the options
    // beside the upper rows, without asking for an exact height.
    EXPECT_LE(opcoes.top(), lista.top());
    EXPECT_LT(opcoes.bottom(), naTela(filial, &tela).top());
    // The lists in the lower rows do not widen into the space under the options, so the options
    // keep a column of their own.
    EXPECT_EQ(naTela(regional, &tela).right(), lista.right());
    EXPECT_EQ(naTela(fim, &tela).right(), lista.right());
    // The button under the form, the screen's list under it, taking the height the window gives.
    const QRect botao = naTela(atualizar, &tela);
    EXPECT_TRUE(acimaDe(naTela(filial, &tela), botao));
    EXPECT_TRUE(acimaDe(botao, naTela(resultado, &tela)));
    EXPECT_EQ(tela.size(), QSize(900, 600)) << "the window's size stays the screen's";
    // The last pixel of the list: with a bottom margin of 9, 600 - 9 - 1 = 590. The list therefore
    // takes the height left over and not only the height it would ask for.
    EXPECT_EQ(naTela(resultado, &tela).bottom(), 600 - layout->contentsMargins().bottom() - 1);
}

// With no button stated, the form leaves no empty row under it.
TEST(FormularioComResultados, LeavesNoButtonsRowWhenNoButtonWasStated)
{
    QWidget tela;
    exq::QueryCombo* regional = nullptr;
    FormularioDeFiltros formulario(&tela);
    formulario.lista(regional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS --"), 0);
    auto* resultado = new QListWidget(&tela);
    auto* layout = new QVBoxLayout(&tela);
    // Nothing but one field was stated, so any further gap measured below comes from an extra row.
    layout->addLayout(formulario.Separado());
    layout->addWidget(resultado);
    tela.resize(400, 300);
    layout->activate();

    // One spacing exactly; a row left empty for the buttons would bring a second one.
    EXPECT_EQ(naTela(resultado, &tela).top() - naTela(regional, &tela).bottom() - 1, layout->spacing());
}

// A form that grows with the window: the field stated to stretch takes the width left in its
// grid, the section with a field across it stated to stretch takes the height left, before a
// list that would grow too; a section framed in a group titled as stated.
TEST(FormularioComResultados, GrowsTheStretchingFieldsWithTheWindowAndFramesASection)
{
    // Labels stand in for fields here, as their widths follow the grid column they are given.
    QWidget tela;
    auto* ocupacao = new QLabel(QStringLiteral("OS 1"), &tela);
    auto* sala = new QLabel(QStringLiteral("Sala 2"), &tela);
    auto* avisos = new QListWidget(&tela);
    exq::QueryCombo* regional = nullptr;
    exq::CheckList* filiais = nullptr;
    FormularioDeFiltros formulario(&tela);
    // estica() acts on the field stated just before it. In the row of two fields it gives OS the
    // spare width; after the list it gives that list's section the spare height. emGrupo() frames
    // what follows it, so `avisos`, stated earlier, stays outside, and MontaLivre() leaves the
    // size of the window free.
    formulario.colunas(2)
        .campo(QStringLiteral("OS:"), ocupacao)
        .estica()
        .campo(QStringLiteral("Sala:"), sala)
        .grade()
        .inteiro(avisos)
        .emGrupo(QStringLiteral("Opcionais"))
        .colunas(1)
        .lista(regional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS --"), 0)
        .marcavel(filiais, "clbFiliais", QStringLiteral("Filiais:"))
        .estica()
        .MontaLivre();
    // A first measure at a size of its own, so the growth can be read as a difference without
    // knowing margins or caption heights.
    tela.resize(500, 500);
    redistribui(tela);
    const QRect antes = naTela(filiais, &tela);
    const QRect primeiro = naTela(ocupacao, &tela);
    const QRect segundo = naTela(sala, &tela);
    const QRect outra = naTela(avisos, &tela);
    // 200 more each way. All of the width must reach `ocupacao` and all of the height `filiais`,
    // while `sala` and `avisos` stay as measured; sharing would give smaller gains, such as 100
    // each.
    tela.resize(700, 700);
    redistribui(tela);

    EXPECT_EQ(tela.size(), QSize(700, 700)) << "the window's size stays the screen's";
    EXPECT_EQ(naTela(ocupacao, &tela).width(), primeiro.width() + 200) << "the first field takes the width";
    EXPECT_EQ(naTela(sala, &tela).width(), segundo.width());
    EXPECT_EQ(naTela(filiais, &tela).height(), antes.height() + 200) << "the framed list takes the height";
    EXPECT_EQ(naTela(avisos, &tela).height(), outra.height());
    // The parent of the list is the frame itself, and the combo and the caption must have the same
    // parent: the whole section is framed, not each field.
    const auto* grupo = qobject_cast<QGroupBox*>(filiais->parentWidget());
    ASSERT_TRUE(grupo);
    EXPECT_EQ(grupo->title(), QStringLiteral("Opcionais"));
    EXPECT_EQ(regional->parentWidget(), grupo);
    EXPECT_EQ(legenda(tela, QStringLiteral("Filiais:"))->parentWidget(), grupo);
    EXPECT_EQ(avisos->parentWidget(), &tela) << "only the section after the mark is framed";
    EXPECT_TRUE(acimaDe(naTela(avisos, &tela), naTela(grupo, &tela)));
}

// Beside a tall list its caption stands at the top of the row; a field stated with no caption
// stands alone in the first field column, under the list, no empty caption made for it.
TEST(FormularioDeCamposDaTela, PutsACaptionAtTheTopAndAFieldWithoutCaptionInOneColumn)
{
    QWidget tela;
    auto* filiais = new exq::CheckList(&tela);
    // Tall enough that a caption centred in the row would start well below the top of the list;
    // with a row one line high the two placements could hardly be told apart.
    filiais->setMinimumHeight(150);
    auto* todas = new QCheckBox(QStringLiteral("Marcar todas"), &tela);
    exq::MaskedEdit* inicio = nullptr;
    exq::MaskedEdit* fim = nullptr;
    FormularioDeFiltros formulario(&tela);
    // legendaNoTopo() applies to the field just stated. The null QString given to dupla() means no
    // caption at all, not an empty label.
    formulario.campo(QStringLiteral("Filial"), filiais)
        .legendaNoTopo()
        .dupla(QString(), todas)
        .periodo(inicio, "dtIni", QStringLiteral("De"), fim, "dtFim", QStringLiteral("Até"))
        .Monta();
    tela.layout()->activate();

    const QRect lista = naTela(filiais, &tela);
    const QRect legendaDaLista = naTela(legenda(tela, QStringLiteral("Filial")), &tela);
    // Equal tops show the alignment; being side by side alone would also hold for a centred
    // caption.
    EXPECT_EQ(legendaDaLista.top(), lista.top());
    EXPECT_TRUE(ladoALado(legendaDaLista, lista));
    const QRect caixa = naTela(todas, &tela);
    EXPECT_TRUE(acimaDe(lista, caixa));
    // Same left and width as the start date: the box keeps clear of the caption column and does
    // not spread over the rest of the row as a campo() would.
    EXPECT_EQ(caixa.left(), naTela(inicio, &tela).left());
    EXPECT_EQ(caixa.width(), naTela(inicio, &tela).width()) << "in the first field column only";
    EXPECT_EQ(tela.findChildren<QLabel*>().size(), 3) << "Filial, De, Até: no empty caption";
}

// A tab page laid out by the form keeps the heading the screen made (its own font), and once the
// page scrolls (its fields then tab in the order of its layout) the options at the grid's right
// are reached after the rows they stand beside, as the screen made them.
TEST(FormularioDeCamposDaTela, KeepsTheScreensHeadingAndTabsToTheRightColumnAfterItsRows)
{
    QWidget tela;
    auto* abas = new QTabWidget(&tela);
    // Made without a parent because addTab() takes the page over. The form is later given this
    // page, not the window.
    auto* pagina = new QWidget;
    abas->addTab(pagina, QStringLiteral("Página"));
    auto* layout = new QVBoxLayout(&tela);
    layout->addWidget(abas);
    auto* titulo = new QLabel(QStringLiteral("Filtros"), pagina);
    // Changes a copy of the label's font and sets it back, giving a size that can be recognised
    // once the form has placed the heading.
    QFont grande = titulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    titulo->setFont(grande);
    // Makes a date field under the page, so the order of the calls below is the order of the focus
    // chain. The hour fields are made as dates too, since only their places and names matter here.
    const auto data = [pagina](const char* nome) {
        auto* campo = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, pagina);
        campo->setObjectName(QLatin1String(nome));
        return campo;
    };
    exq::MaskedEdit* inicio = data("dtIni");
    exq::MaskedEdit* fim = data("dtFim");
    // Created between the dates and the hours, so by creation alone Tab would reach it before
    // chkHora; the test expects that to change.
    auto* tipo =
        new exq::RadioGroup(QStringLiteral("Tipo"), {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}}, pagina);
    tipo->setObjectName(QStringLiteral("rgTipo"));
    auto* porHora = new QCheckBox(QStringLiteral("Por hora"), pagina);
    porHora->setObjectName(QStringLiteral("chkHora"));
    exq::MaskedEdit* horaIni = data("hrIni");
    exq::MaskedEdit* horaFim = data("hrFim");
    auto* visualizar = new QPushButton(QStringLiteral("Visualizar"), pagina);
    visualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // aDireita(3) stands the options beside three rows: the dates, the box and the hours. The
    // heading is passed as a widget, so it is placed and not made.
    FormularioDeFiltros(pagina)
        .cabecalho(titulo)
        .periodo(QStringLiteral("De"), inicio, QStringLiteral("a"), fim)
        .inteiro(tipo)
        .aDireita(3)
        .inteiro(porHora)
        .periodo(QStringLiteral("Das"), horaIni, QStringLiteral("às"), horaFim)
        .botao(visualizar)
        .MontaLivre();
    // Comes after the form because the scrolling page takes its tab order from a layout that must
    // already be there.
    exq::screen::PaginasRolaveis(&tela);
    // If the page did not scroll, the tab order would remain that of creation and the comparison
    // below would be about something else, so the test stops here.
    ASSERT_NE(pagina->findChild<exq::screen::PaginaRolavel*>(), nullptr) << "the page scrolls";
    tela.resize(700, 400);
    // The window is hidden and the fields lie several layouts deep, so each layout is activated by
    // hand, nested ones included.
    for (QLayout* l : tela.findChildren<QLayout*>())
        l->activate();

    QStringList cadeia = cadeiaDeTab(tela);
    // The tab widget has stops of its own; what comes before the first date is cut off.
    cadeia = cadeia.mid(cadeia.indexOf(QStringLiteral("dtIni")));
    // rgTipo has moved from third place to just after hrFim, the last field of the rows it stands
    // beside.
    EXPECT_EQ(cadeia, (QStringList{QStringLiteral("dtIni"), QStringLiteral("dtFim"), QStringLiteral("chkHora"),
                                   QStringLiteral("hrIni"), QStringLiteral("hrFim"), QStringLiteral("rgTipo"),
                                   QStringLiteral("btnVisualizar")}));
    const QRect opcoes = naTela(tipo, &tela);
    EXPECT_TRUE(ladoALado(naTela(fim, &tela), opcoes));
    // With the first and the third row both overlapping the options in height, the group spans the
    // rows between them too.
    EXPECT_TRUE(ladoALado(naTela(horaFim, &tela), opcoes));
    EXPECT_EQ(naTela(horaIni, &tela).left(), naTela(inicio, &tela).left()) << "the hours under the dates";
    EXPECT_EQ(legenda(tela, QStringLiteral("Filtros")), titulo) << "the screen's heading, no other made";
    // cabecalho() with a text makes a bold heading of its own; given a label, it leaves the
    // enlarged font alone.
    EXPECT_EQ(titulo->font().pointSizeF(), grande.pointSizeF());
    EXPECT_TRUE(acimaDe(naTela(titulo, &tela), naTela(inicio, &tela)));
}

} // namespace
