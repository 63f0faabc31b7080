// The delinquency screen on both engines, signed in as the first administrator: its lists and
// cascades, the right that opens the five-year box, its checks, each model to PDF read back, and
// the collector's sheet read back from its file.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "reports_finance/screens/ufrmImpInadimplencia.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/InadimplenciaFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Reads the rows in display order, so comparing the result with a literal list checks the sorting
// as well as the contents.
QStringList itens(const QListWidget* lista)
{
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->item(i)->text();
    return t;
}

// The same for a combo. Its first row is included, so the "all" entry has to appear in the
// expected lists.
QStringList itens(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Sets the state of every row, not just the named ones, so each call replaces the ticks left by
// the one before. A name that matches no row is ignored without a word, and a misspelt one simply
// ticks nothing.
void marca(QListWidget* lista, const QStringList& textos)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

class ImpInadimplencia : public exq::test::InadimplenciaFixture {
protected:
    void SetUp() override
    {
        InadimplenciaFixture::SetUp();
        // A skip raised in the base set-up only returns from that function. Without this check the
        // screen would be built on a fixture that is not ready.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Stands in for the desktop: the path is recorded, no program is launched, and true
        // reports success. The opener that was there before is kept for TearDown.
        anterior_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            abertos.append(url.toLocalFile());
            return true;
        });
        abre();
    }
    void TearDown() override
    {
        // The screen goes first, while the opener and the base fixture it was built on are still
        // in place. The rest is undone in the reverse order of SetUp.
        tela.reset();
        // The recording lambda holds this, so it must not stay installed once the fixture is gone.
        exq::workbook::setDesktopOpener(anterior_);
        InadimplenciaFixture::TearDown();
    }

    // Opens a new screen in place of the current one. Tests call it again after changing rights or
    // branches, because lists and locked boxes are checked as they stand on a screen just opened.
    // The new screen is built before the old one is destroyed, so for a moment both exist.
    void abre()
    {
        tela = std::make_unique<TfrmImpInadimplencia>();
        tela->show();
    }

    // The run to the preview, exported to PDF and read back.
    QString pdf()
    {
        // Declared ahead of the click so that it is already in place when the preview opens.
        // Exactly one preview must have been counted afterwards.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(previas.abertas, 1);
        // The check above does not end the test, so a run without a report gets this far. Empty
        // text makes the caller's searches fail with a message instead of dereferencing null.
        if (!tela->relatorio())
            return {};
        // Each run uses the same file name, so the text is read back here before another run can
        // replace the file.
        const QString arquivo = pasta.filePath(QStringLiteral("inadimplencia.pdf"));
        EXPECT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
        return exq::test::report::pdfText(arquivo);
    }

    // Null until abre() has run, and released in TearDown before the base fixture is torn down.
    std::unique_ptr<TfrmImpInadimplencia> tela;
    // Local paths handed to the desktop opener, in order. Empty means nothing was opened.
    QStringList abertos;
    // Holds the exported PDF. The directory is removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir pasta;

private:
    exq::workbook::DesktopOpener anterior_;
};

TEST_P(ImpInadimplencia, OpensOnTodayWithTheListsTheUserSees)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Inadimplência"));
    // A literal works here because the fixture's today is 15/06/2024, whatever day the tests run.
    EXPECT_EQ(tela->edtDe->Texto(), QStringLiteral("15/06/2024"));
    EXPECT_TRUE(tela->edtAte->Vazio());
    // For a window, Qt's focusWidget() gives the child that would receive the focus on activation,
    // so this holds even if the window never becomes active.
    EXPECT_EQ(tela->focusWidget(), tela->CmbCoordenadores);
    EXPECT_TRUE(tela->chkComFoneSMS->isChecked());
    EXPECT_FALSE(tela->chkSemFoneSMS->isChecked());
    EXPECT_EQ(tela->rg1->ItemIndex(), 0);
    EXPECT_EQ(itens(tela->CmbEmpresas), (QStringList{"--TODAS AS EMPRESAS", "ALFA", "BETA"}));
    EXPECT_EQ(itens(tela->CmbCoordenadores), (QStringList{"--TODOS OS COORDENADORES", "ANA GEARE"}));
    EXPECT_EQ(itens(tela->clbRegional), (QStringList{"NORTE", "SUL"}));
    EXPECT_EQ(itens(tela->clbFilialAdm), (QStringList{"ADM CENTRO", "ADM OESTE"}));
    // The hidden branch is never listed; the first set-up's own branch is the user's too.
    EXPECT_FALSE(itens(tela->clbFilial).contains(QStringLiteral("OCULTA")));
    for (const char* nome : {"CENTRO", "D'OESTE", "SUL"})
        EXPECT_TRUE(itens(tela->clbFilial).contains(QString::fromUtf8(nome))) << nome;
    EXPECT_EQ(itens(tela->CmbCidades), (QStringList{"-- TODAS AS CIDADES", "CAMPINAS - SP", "SANTOS - SP"}));
    // Both stay locked until a city is chosen; the next test unlocks them by picking row 1.
    EXPECT_FALSE(tela->CmbBairros->isEnabled());
    EXPECT_FALSE(tela->cmbDistrito->isEnabled());
}

TEST_P(ImpInadimplencia, ChoicesNarrowTheListsBelowThem)
{
    tela->CmbEmpresas->setCurrentIndex(2); // BETA
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to set off the cascade.
    emit tela->CmbEmpresas->activated(2);
    EXPECT_EQ(itens(tela->clbFilialAdm), QStringList{"ADM OESTE"});
    EXPECT_EQ(itens(tela->clbFilial), QStringList{"D'OESTE"});
    // Back to all companies, so that the region alone narrows the branches in the next step.
    tela->CmbEmpresas->setCurrentIndex(0);
    emit tela->CmbEmpresas->activated(0);
    marca(tela->clbRegional, {QStringLiteral("SUL")});
    // Two branches belong to the region SUL: the one of the same name and D'OESTE.
    EXPECT_EQ(itens(tela->clbFilial), (QStringList{"D'OESTE", "SUL"}));
    tela->chkTodasRegionais->click();
    // Valor() joins the ticked ids with commas, so one comma means two regions: SUL, ticked above,
    // and NORTE, added by the click.
    EXPECT_EQ(tela->clbRegional->Valor().toString().count(u','), 1) << "both ticked";

    // A city opens its neighbourhoods and districts.
    tela->CmbCidades->setCurrentIndex(1);
    // Here the index change is enough: unlike the company combo, no activated signal had to be
    // sent.
    EXPECT_TRUE(tela->CmbBairros->isEnabled());
    EXPECT_EQ(itens(tela->CmbBairros), (QStringList{"-- TODOS OS BAIRROS", "CAMBUÍ"}));
    EXPECT_EQ(itens(tela->cmbDistrito), (QStringList{"-- TODOS OS DISTRITOS", "SOUSAS"}));

    // The SMS switches exclude each other; both may be off.
    tela->chkSemFoneSMS->setChecked(true);
    EXPECT_FALSE(tela->chkComFoneSMS->isChecked());
    tela->chkSemFoneSMS->setChecked(false);
    EXPECT_FALSE(tela->chkComFoneSMS->isChecked());

    // Nothing ticked: no list, the user's branches scope the run; ticked: those alone.
    EXPECT_TRUE(tela->Filtros().filiais.isEmpty());
    EXPECT_EQ(tela->Filtros().usuario, admin);
    marca(tela->clbFilial, {QStringLiteral("SUL")});
    // The filter carries branch ids, not names; the fixture's filial map translates one into the
    // other.
    EXPECT_EQ(tela->Filtros().filiais, QList<int>{filial.value(QStringLiteral("SUL"))});
}

TEST_P(ImpInadimplencia, TheFiveYearBoxFollowsItsRight)
{
    // Granted to the administrators of a new database.
    EXPECT_TRUE(tela->chbInadimplencia5anos->isEnabled());
    tela->chbInadimplencia5anos->setChecked(true);
    EXPECT_TRUE(tela->Filtros().incluir5Anos);

    // Denied: the box is locked, and a tick left in it counts for nothing.
    exq::test::NegaOperacoes(db(), {exq::reports_finance::kDireitoInadimplencia5Anos});
    // This is still the screen opened while the right was held, with its box ticked. The right
    // therefore has to be looked up when Filtros() is called, not remembered from opening.
    EXPECT_FALSE(tela->Filtros().incluir5Anos);
    abre();
    EXPECT_FALSE(tela->chbInadimplencia5anos->isEnabled());

    // A user without it.
    exq::test::EntraComoOutroUsuario(db(), filial.value(QStringLiteral("CENTRO")), QStringLiteral("Outra#Senha1"));
    abre();
    EXPECT_FALSE(tela->chbInadimplencia5anos->isEnabled());
    // The right is its own code: the screen's code grants nothing here.
    EXPECT_NE(exq::reports_finance::kDireitoInadimplencia5Anos, 113052084);
}

// A closed branch is not offered for ticking, yet its debts print with nothing ticked.
TEST_P(ImpInadimplencia, AClosedBranchIsNotOfferedButItsDebtsPrint)
{
    db().exec(QStringLiteral("UPDATE tbgFilial SET flDesativada = 1 WHERE idFilial = :f"),
              {{":f", filial.value(QStringLiteral("D'OESTE"))}});
    // The screen from SetUp filled its lists before the update, so a new one is needed to see the
    // branch gone.
    abre();
    EXPECT_FALSE(itens(tela->clbFilial).contains(QStringLiteral("D'OESTE")));
    // The early start date and the switch turned off keep the due date and the phone from
    // filtering the row out, so only the closed branch is being tested. No branch is ticked.
    tela->edtDe->setTexto(QStringLiteral("01/01/2010"));
    tela->chkComFoneSMS->setChecked(false);
    const QString texto = pdf();
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIA D'OESTE LTDA"))) << texto.toStdString();
}

TEST_P(ImpInadimplencia, EachModelPrintsItsRows)
{
    // The apostrophe is deliberate test data: the operator's name must come out intact on the
    // printed page.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    tela->edtDe->setTexto(QStringLiteral("01/01/2010"));
    tela->chkComFoneSMS->setChecked(false);
    // Two ticks, so that the heading has to print both names joined by a comma.
    marca(tela->clbFilialAdm, {QStringLiteral("ADM CENTRO"), QStringLiteral("ADM OESTE")});

    // rg1 opens at 0, so the first run is the analytic model. The later runs keep the same screen
    // and filters and change only the model or the ranking order.
    QString texto = pdf();
    for (const char* esperado :
         {"Relatório de Inadimplência de OS - Analítico", "Vencimentos: De 01/01/2010 até", "JOÃO D'ÁVILA",
          "MARIA D'OESTE LTDA", "VENCIDA > 90 Dias", "VENCIDA < 90 Dias", "A VENCER", "ACORDO VENCIDO",
          "Filial Administrativa: ADM CENTRO, ADM OESTE", "Vencimentos > 5 anos: NÃO", "OPERADORA D'ALVA",
          "Histórico de Cobrança da OS 5001", "Ligação sem resposta", "Cliente prometeu pagar"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Nota de ordem oculta")));
    // The notes print once, under the last instalment of their order, before the next order.
    const qsizetype notas = texto.indexOf(QStringLiteral("Histórico de Cobrança da OS 5001"));
    // A single heading shows that the notes are not repeated for each instalment, and that order
    // 5002 prints without a history block.
    EXPECT_EQ(texto.count(QStringLiteral("Histórico de Cobrança da OS")), 1);
    EXPECT_GT(notas, texto.indexOf(QStringLiteral("16/06/2024")));
    // indexOf gives -1 for text that is not found, so this also fails if order 5002 is missing
    // from the report.
    EXPECT_LT(notas, texto.indexOf(QStringLiteral("OS 5002")));

    tela->rg1->setItemIndex(1);
    texto = pdf();
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatório de Inadimplência de OS - Sintético"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("700,00"))) << "5001's open total";

    tela->rg1->setItemIndex(2);
    texto = pdf();
    EXPECT_TRUE(texto.contains(QStringLiteral("Ranking de Inadimplência de OS por Filial")));
    // By debt SUL precedes D'OESTE, and alphabetically it is the reverse, so this one pair is
    // enough to tell the two orders apart.
    EXPECT_LT(texto.indexOf(QStringLiteral("SUL")), texto.indexOf(QStringLiteral("D'OESTE"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1º"))) << "positions when ranked by debt";
    tela->chbRankingAlfabetico->setChecked(true);
    texto = pdf();
    EXPECT_LT(texto.indexOf(QStringLiteral("D'OESTE")), texto.indexOf(QStringLiteral("SUL"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("1º"))) << "no positions in alphabetical order";
    EXPECT_FALSE(texto.contains(QStringLiteral("Pos.")));
    // Covers all four runs: none of them may have raised a message.
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(ImpInadimplencia, ChecksStopTheRunWithTheirMessage)
{
    // One way to make the run fail. ajusta spoils a valid screen or database, and foco names the
    // field that must receive the focus, or gives null when no field is to blame.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        const char* mensagem;
        std::function<QWidget*()> foco;
    };
    // The year in the halfway date has two digits and two blanks. That must be reported as
    // invalid, whereas an end date left wholly empty is accepted.
    const Caso casos[] = {
        {"no start date", [&] { tela->edtDe->setTexto(QString()); }, "A data inicial digitada é inválida!",
         [&] { return tela->edtDe; }},
        {"an end date typed halfway", [&] { tela->edtAte->setTexto(QStringLiteral("30/06/20  ")); },
         "A data final digitada é inválida!", [&] { return tela->edtAte; }},
        {"parameter 741 without a value",
         [&] { db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = NULL WHERE idParametro = 741")); },
         "O parâmetro 741 (ACORDO OS - Qtd. Dias Vencidos) não tem valor. Informe os dias de atraso a partir dos "
         "quais uma OS fica inadimplente.",
         [&] { return static_cast<QWidget*>(nullptr); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case runs once per button, six runs in all, since the preview and the sheet must
        // refuse the same input with the same message.
        for (QPushButton* botao : {tela->btnVisualizar, tela->btnExcelMonest}) {
            // Clears the messages of the previous run, so the list compared below holds only what
            // this click raised.
            exq::test::resetDialogs();
            caso.ajusta();
            FechaPrevias previas;
            botao->click();
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
            EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
            if (QWidget* foco = caso.foco()) {
                EXPECT_EQ(tela->focusWidget(), foco);
            }
            EXPECT_EQ(previas.abertas, 0);
            EXPECT_TRUE(abertos.isEmpty());
            // Puts back valid dates and the parameter after every run, whichever of them the case
            // changed, so the next run can fail only for its own reason.
            tela->edtDe->setTexto(QStringLiteral("15/06/2024"));
            tela->edtAte->setTexto(QString());
            db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 90 WHERE idParametro = 741"));
        }
    }
}

// The screen with its template missing from the installation.
class ImpInadimplenciaSemModelo : public TfrmImpInadimplencia {
protected:
    // The run asks for its template through this virtual, so overriding the name is enough and no
    // installed file has to be touched.
    QString Modelo() const override { return QStringLiteral("InadimplenciaQueNaoExiste.fr3"); }
};

TEST_P(ImpInadimplencia, AMissingTemplateStopsWithItsName)
{
    // A second screen beside the fixture's own. Being local, it is destroyed before TearDown runs.
    ImpInadimplenciaSemModelo semModelo;
    semModelo.show();
    FechaPrevias previas;
    semModelo.btnVisualizar->click();
    EXPECT_EQ(previas.abertas, 0);
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{QStringLiteral("O modelo de relatório \"InadimplenciaQueNaoExiste.fr3\" não foi encontrado.")});
}

TEST_P(ImpInadimplencia, TheSheetForTheCollectorIsWrittenOwnerOnlyAndOpened)
{
    // The default dates: due from today and, without an end, before today: nothing.
    tela->btnExcelMonest->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Nenhum Registro localizado!")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
    EXPECT_TRUE(abertos.isEmpty());

    exq::test::resetDialogs();
    tela->edtDe->setTexto(QStringLiteral("01/01/2010"));
    tela->chkComFoneSMS->setChecked(false);
    // Called directly instead of through a click because the path of the written file is its
    // return value.
    const QString caminho = tela->btnExcelMonestClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Everything below reads this file, so the test ends here if there is none.
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(abertos, QStringList{caminho});
    EXPECT_TRUE(QFileInfo(caminho).fileName().startsWith(QStringLiteral("Importador Monest")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &info), 0);
    // The mask keeps only the permission bits. 0600 lets the owner read and write and gives group
    // and others nothing, which matters for a sheet with names, documents and telephones.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    exq::test::XlsxReader r(caminho);
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    EXPECT_TRUE(r.part(QStringLiteral("xl/workbook.xml")).contains("name=\"Importador Monest\""));
    EXPECT_EQ(r.paperSize(), QStringLiteral("9"));
    // Column A is empty in row 11: the headings stand in row 12 and the data starts in row 13.
    EXPECT_FALSE(r.has(QStringLiteral("A11")));
    const QStringList cabecalho = {"Nome Completo",
                                   "Documento: CPF ou CNPJ",
                                   "Valor original parcela",
                                   "Vencimento",
                                   "Descrição da parcela",
                                   "Identificado da parcela",
                                   "Telefone 1",
                                   "Telefone 2",
                                   "E-mail 1",
                                   "E-mail 2",
                                   "CEP",
                                   "Endereço",
                                   "Número",
                                   "Complemento",
                                   "Bairro",
                                   "Cidade",
                                   "UF"};
    for (int c = 0; c < cabecalho.size(); ++c) {
        // The column letter is counted from A: c = 0 gives A12 and c = 16, the last of the 17
        // headings, gives Q12. One letter is enough only up to column Z.
        const QString ref = QString(QChar(u'A' + c)) + QStringLiteral("12");
        EXPECT_EQ(r.cell(ref).value, cabecalho[c]) << ref.toStdString();
        EXPECT_TRUE(r.cell(ref).bold);
        EXPECT_EQ(r.cell(ref).fontName, QStringLiteral("Tahoma"));
    }
    EXPECT_EQ(r.cell(QStringLiteral("A13")).value, QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(r.cell(QStringLiteral("B13")).value, QStringLiteral("123.456.789-01"));
    EXPECT_EQ(r.cell(QStringLiteral("C13")).value.toDouble(), 100.0);
    EXPECT_TRUE(r.cell(QStringLiteral("C13")).numberFormat.contains(QStringLiteral("R$")));
    // A date cell: the day's serial number, shown as a date.
    EXPECT_EQ(r.cell(QStringLiteral("D13")).value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2019, 6, 16)));
    EXPECT_TRUE(r.cell(QStringLiteral("D13")).numberFormat.contains(QStringLiteral("yy"), Qt::CaseInsensitive));
    EXPECT_EQ(r.cell(QStringLiteral("E13")).value, QStringLiteral("06/2019"));
    // "@" is the spreadsheet's text format; it keeps 06/2019 as typed instead of letting it be
    // taken for a date.
    EXPECT_EQ(r.cell(QStringLiteral("E13")).numberFormat, QStringLiteral("@"));
    EXPECT_TRUE(r.cell(QStringLiteral("F13")).value.startsWith(QStringLiteral("OSV04")));
    EXPECT_EQ(r.cell(QStringLiteral("G13")).value, QStringLiteral("(11) 98765-4321"));
    EXPECT_EQ(r.cell(QStringLiteral("K13")).value, QStringLiteral("13025-000"));
    EXPECT_EQ(r.cell(QStringLiteral("Q13")).value, QStringLiteral("SP"));
    // Own rows first (six), then the agreement's, with the invoice's value and a CNPJ.
    EXPECT_TRUE(r.cell(QStringLiteral("F19")).value.startsWith(QStringLiteral("OSA04")));
    EXPECT_EQ(r.cell(QStringLiteral("B19")).value, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(r.cell(QStringLiteral("C19")).value.toDouble(), 50.0);
    // Nothing follows the agreement's row: seven data rows in all.
    EXPECT_FALSE(r.has(QStringLiteral("A20")));
}

// GoogleTest runs TEST_P bodies only for an instantiated suite, so without this line none of the
// tests above would run.
EXQ_INSTANTIATE_DB_TEST(ImpInadimplencia);

} // namespace
