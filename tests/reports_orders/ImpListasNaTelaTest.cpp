// The two report lists shown on the screen, on both engines: the requests of orders served
// outside the area of operation (filters, order, status images, the workbook with its monthly
// count per branch and its shares per state) and the orders per branch by attendance type
// (hour windows, the branches the user may not see, the totals row, the workbook).
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/workbook/DesktopOpener.h"
#include "reports_orders/screens/ufrmImpOSForaDeAtuacao.h"
#include "reports_orders/screens/ufrmImpSinteticoTipoAtendimento.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/reports_orders/FrotaFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

using exq::test::dialogs;
using exq::test::XlsxReader;

namespace {

// Catches the files handed to the desktop's spreadsheet program.
class OpenerCapture {
public:
    OpenerCapture()
    {
        previous_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            opened.append(url.toLocalFile());
            return true;
        });
    }
    // Puts the earlier opener back. The installed function holds a pointer to this object, so
    // leaving it in place would let a later export write into a destroyed list.
    ~OpenerCapture() { exq::workbook::setDesktopOpener(previous_); }
    QStringList opened;

private:
    exq::workbook::DesktopOpener previous_;
};

// The name the workbook gives its first sheet.
QString nomeDaFolha(const XlsxReader& livro)
{
    // Searches the raw XML text instead of parsing it, so the first sheet element wins and a name
    // with escaped characters would come back still escaped.
    const QString xml = QString::fromUtf8(livro.part(QStringLiteral("xl/workbook.xml")));
    const qsizetype inicio = xml.indexOf(QStringLiteral("<sheet name=\""));
    if (inicio < 0)
        return {};
    // The searched text is 13 characters long, so the name starts 13 after its beginning and runs
    // up to the next quote.
    const qsizetype de = inicio + 13;
    return xml.mid(de, xml.indexOf(u'"', de) - de);
}

// True when the owner can read the file and neither the group nor others can read or write it.
// Execute bits are not looked at. A missing file has no permissions at all and so gives false.
bool soDoDono(const QString& caminho)
{
    const QFileDevice::Permissions p = QFileInfo(caminho).permissions();
    return (p & QFileDevice::ReadOwner) &&
           !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// Gives one string per top-level row, in the order shown, with the chosen columns joined by a
// space. Values may hold spaces themselves: "SUL 1 0 1" is the branch SUL 1 followed by the counts
// 0 and 1.
QStringList colunaDaLista(const QTreeWidget* lista, const QList<int>& colunas)
{
    QStringList linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList campos;
        for (int c : colunas)
            campos << lista->topLevelItem(i)->text(c);
        linhas << campos.join(u' ');
    }
    return linhas;
}

// The fleet's branches (NORTE: CENTRO and PORTO; SUL: SUL 1) and a branch the administrator may
// not see (OCULTA, of NORTE), with order types and a second state (PI, TERESINA).
class ListasNaTela : public exq::test::FrotaFixture {
protected:
    // A skip raised in the base SetUp returns from that function alone, so each level asks
    // IsSkipped() again before it touches the database or builds a window.
    void SetUp() override
    {
        FrotaFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Fixes the clock the screens take as the server's. The attendance list's default period
        // follows from it: 15/03/2024 gives 01/03/2024 to 15/03/2024.
        Local->dtServidor = QDateTime(QDate(2024, 3, 15), QTime(11, 0));
        tipo = id(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES ('PARTICULAR') RETURNING idTipoOS"));
        // With no WHERE, this gives the type to the orders that exist at this point. Orders made
        // later get it from ordemAtendida or pedido.
        db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = :t"), {{":t", tipo}});
        // Takes its region and administrative branch from CENTRO, so the two differ by name and by
        // what the user may see. No visibility is granted here, and the attendance tests depend on
        // that.
        filial[QStringLiteral("OCULTA")] =
            id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, idFilialAdministrativa)"
                              " SELECT 'OCULTA', idRegional, idFilialAdministrativa FROM tbgFilial"
                              " WHERE nmFilial = 'CENTRO' RETURNING idFilial"));
        // PI is put in the same idRegiao as CE, so the two states differ in nothing but themselves
        // when the shares are grouped.
        const int regiao = id(QStringLiteral("SELECT idRegiao FROM tbgEstado WHERE sgEstado = 'CE'"));
        estado[QStringLiteral("CE")] = id(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'CE'"));
        estado[QStringLiteral("PI")] = id(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao)"
                                                         " VALUES ('PI', 'PIAUÍ', :r) RETURNING idEstado"),
                                          {{":r", regiao}});
        // Has to come after PI, whose new id it refers to.
        cidade[QStringLiteral("TERESINA")] =
            id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('TERESINA', :e) RETURNING idCidade"),
               {{":e", estado.value(QStringLiteral("PI"))}});
    }

    // An order of the given attendance (0 in person, 1 by telephone, Null not told).
    int ordemAtendida(int cdOS, const QString& quando, const QString& cadastro, const QVariant& telefone)
    {
        // The order number goes into the name, so orders made in a loop do not share a person.
        const int falecido = pessoa(QStringLiteral("FALECIDO ") + QString::number(cdOS));
        const int idOS = ordem(cdOS, quando, cadastro, cadastro, falecido, falecido);
        // The type and the attendance are set by an update once the order exists. A null QVariant
        // is stored as NULL, which is neither 0 nor 1 and so falls in neither count.
        db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = :t, flAtendimentoPorTelefone = :f WHERE idOS = :os"),
                  {{":t", tipo}, {":f", telefone}, {":os", idOS}});
        return idOS;
    }

    // One request with its order. dtOS carries a time, while dtSolicitacao and dtAtendida are a
    // bare dd/MM/yyyy. Leaving dtAtendida out means the request has not been attended. uf must be
    // a key of the estado map, since an unknown one would look up as id 0.
    struct Pedido {
        int cdOS;
        const char* dtOS;
        const char* filial;
        const char* uf;
        int status;
        int prioridade;
        const char* dtSolicitacao;
        const char* dtAtendida = nullptr;
    };
    // An order whose body is in the state's first city, and its request.
    int pedido(const Pedido& p)
    {
        const int falecido = pessoa(QStringLiteral("FALECIDO ") + QString::number(p.cdOS));
        const int idOS = ordem(p.cdOS, QString::fromLatin1(p.dtOS), QString::fromLatin1(p.filial),
                               QString::fromLatin1(p.filial), falecido, falecido);
        const QString uf = QString::fromLatin1(p.uf);
        // Fills in the place of the body, which the list shows as state, city and address and the
        // workbook uses for its shares. Any uf other than CE gets TERESINA, so a third state would
        // need its own city here.
        db().exec(
            QStringLiteral("UPDATE funOS SET idTipoOS = :t, idEstadoCorpo = :e, idCidadeCorpo = :c,"
                           " dsLocalFalecimento = 'HOSPITAL' WHERE idOS = :os"),
            {{":t", tipo},
             {":e", estado.value(uf)},
             {":c", cidade.value(uf == QLatin1String("CE") ? QStringLiteral("FORTALEZA") : QStringLiteral("TERESINA"))},
             {":os", idOS}});
        // A null pointer becomes a null QVariant and is stored as NULL. A text becomes midnight of
        // its day; one with a time would not match the pattern and would give an invalid date.
        const auto instante = [](const char* texto) {
            return texto ? QVariant(QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy")))
                         : QVariant();
        };
        // Returns the id of the request, not of the order. The financial status is fixed at 1,
        // which the list shows as AGUARDANDO FINANCEIRO.
        return id(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idUsuarioSolicita, dtSolicitacao, idStatus,"
                                 " flPrioridade, TipoSolicitado, idStatusFinanceiro, dtAtendida)"
                                 " VALUES (:os, :u, :s, :st, :p, 'CORRESPONDENTE', 1, :a) RETURNING idAnalise"),
                  {{":os", idOS},
                   {":u", admin},
                   {":s", instante(p.dtSolicitacao)},
                   {":st", p.status},
                   {":p", p.prioridade},
                   {":a", instante(p.dtAtendida)}});
    }

    // Four requests: two orders of January, two of March, in CE and PI.
    void quatroPedidos()
    {
        // The four differ so that a filter can single them out. 2002 alone has priority and an
        // attendance date, 2004 alone is in SUL and has status 7, and CENTRO holds 2001 and 2003.
        // No request falls in February, which the monthly columns must then leave out.
        pedido({2001, "10/01/2024 08:00", "CENTRO", "CE", 1, 0, "11/01/2024"});
        pedido({2002, "15/01/2024 09:00", "PORTO", "CE", 2, 1, "16/01/2024", "20/01/2024"});
        pedido({2003, "05/03/2024 10:00", "CENTRO", "PI", 3, 0, "06/03/2024"});
        pedido({2004, "06/03/2024 11:00", "SUL 1", "PI", 7, 0, "07/03/2024"});
        // Contract 123 goes to 2004 alone; an order without a contract is listed as "Particular".
        const int contrato =
            id(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('123') RETURNING idContrato"));
        db().exec(QStringLiteral("UPDATE funOS SET idContrato = :c WHERE cdOS = 2004"), {{":c", contrato}});
    }

    // Ids by state abbreviation, filled in SetUp and read by pedido.
    QMap<QString, int> estado;
    int tipo = 0;
};

// Builds the screen in SetUp but does not show it, so a test first adds its requests, then calls
// abre(), sets filters and presses the buttons by calling their handlers directly.
class OSForaDeAtuacao : public ListasNaTela {
protected:
    using Tela = TfrmImpOSForaDeAtuacao;
    void SetUp() override
    {
        ListasNaTela::SetUp();
        if (IsSkipped())
            return;
        // Comes after the base SetUp, so that the branches and states added there exist before the
        // screen reads anything.
        tela = std::make_unique<Tela>();
    }
    void TearDown() override
    {
        // The window goes first, while the database and the shared objects it uses are still
        // there.
        tela.reset();
        ListasNaTela::TearDown();
    }
    void abre() { tela->show(); }
    QStringList ordens() { return colunaDaLista(tela->lsvSolicitacoes, {Tela::NumeroOS}); }
    // Gives nullptr for an order that is not listed. The callers use the result at once, so ask
    // just for orders that the current filters let through.
    QTreeWidgetItem* itemDaOS(int cdOS)
    {
        for (int i = 0; i < tela->lsvSolicitacoes->topLevelItemCount(); ++i)
            if (tela->lsvSolicitacoes->topLevelItem(i)->text(Tela::NumeroOS) == QString::number(cdOS))
                return tela->lsvSolicitacoes->topLevelItem(i);
        return nullptr;
    }
    std::unique_ptr<Tela> tela;
};

TEST_P(OSForaDeAtuacao, EveryFieldEmptyListsEveryRequestPriorityFirst)
{
    quatroPedidos();
    abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("OS fora de atuação"));
    EXPECT_EQ(tela->cmbRegional->currentText(), QStringLiteral("-- TODAS AS REGIONAIS"));
    EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsFiltros);
    // With the tab bar hidden, the pages change through the buttons: Visualizar goes to the data
    // and Voltar back to the filters.
    EXPECT_FALSE(tela->pgcPrincipal->tabBar()->isVisible());
    // Every branch is offered, also one the user may not see.
    bool oculta = false;
    for (int i = 0; i < tela->clbFilial->count(); ++i)
        oculta = oculta || tela->clbFilial->item(i)->text() == QLatin1String("OCULTA");
    EXPECT_TRUE(oculta);
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsDados);
    // 2002 leads because its priority is 1, although 2001 was requested earlier. The other three
    // have priority 0 and follow in ascending order.
    EXPECT_EQ(ordens(), (QStringList{QStringLiteral("2002"), QStringLiteral("2001"), QStringLiteral("2003"),
                                     QStringLiteral("2004")}));
    const QTreeWidgetItem* primeira = itemDaOS(2002);
    EXPECT_EQ(primeira->text(Tela::Regional), QStringLiteral("NORTE"));
    EXPECT_EQ(primeira->text(Tela::FilialAdministrativa), QStringLiteral("ADM NORTE"));
    EXPECT_EQ(primeira->text(Tela::Filial), QStringLiteral("PORTO"));
    EXPECT_EQ(primeira->text(Tela::DtSolicitacao), QStringLiteral("16/01/2024"));
    EXPECT_EQ(primeira->text(Tela::DtAtendida), QStringLiteral("20/01/2024"));
    EXPECT_EQ(primeira->text(Tela::Contrato), QStringLiteral("Particular"));
    EXPECT_EQ(primeira->text(Tela::DtOS), QStringLiteral("15/01/2024 09:00"));
    EXPECT_EQ(primeira->text(Tela::EstadoCorpo), QStringLiteral("CE"));
    EXPECT_EQ(primeira->text(Tela::CidadeCorpo), QStringLiteral("FORTALEZA"));
    // pedido fills in the place of death, the city and the state but no street, and the expected
    // text keeps the space before the comma that this leaves.
    EXPECT_EQ(primeira->text(Tela::EnderecoCorpo), QStringLiteral("HOSPITAL , FORTALEZA - CE"));
    EXPECT_EQ(primeira->text(Tela::StatusFinanceiro), QStringLiteral("AGUARDANDO FINANCEIRO"));
    // A request not yet attended shows an empty text, not some zero date.
    EXPECT_EQ(itemDaOS(2001)->text(Tela::DtAtendida), QString());
    EXPECT_EQ(itemDaOS(2004)->text(Tela::Contrato), QStringLiteral("123"));
}

TEST_P(OSForaDeAtuacao, ContractAndOrderNumbersEachAloneAndTheOtherFilters)
{
    quatroPedidos();
    abre();
    // A case is one change to an otherwise untouched filter page, with the order numbers that must
    // remain. The name appears in the trace when a case fails.
    struct Caso {
        const char* nome;
        std::function<void(Tela&)> ajusta;
        QStringList esperadas;
    };
    const QList<Caso> casos = {
        {"contract only", [](Tela& t) { t.edtCdContrato->setValue(123); }, {QStringLiteral("2004")}},
        {"order only", [](Tela& t) { t.edtCdOS->setValue(2001); }, {QStringLiteral("2001")}},
        {"region",
         [this](Tela& t) { t.cmbRegional->setChave(regional.value(QStringLiteral("SUL"))); },
         {QStringLiteral("2004")}},
        {"branches ticked",
         [](Tela& t) {
             // Sets the state of all the branches, not just CENTRO, so the result does not depend
             // on what was ticked when the screen opened.
             for (int i = 0; i < t.clbFilial->count(); ++i)
                 t.clbFilial->item(i)->setCheckState(
                     t.clbFilial->item(i)->text() == QLatin1String("CENTRO") ? Qt::Checked : Qt::Unchecked);
         },
         {QStringLiteral("2001"), QStringLiteral("2003")}},
        {"request dates, the end day whole",
         [](Tela& t) {
             // Both ends sit on a request's own day: 2002 was requested on 16/01 and 2003 on
             // 06/03, and both stay. 2001, of 11/01, and 2004, of 07/03, fall just outside.
             t.edtDtSolicitacaoDe->setTexto(QStringLiteral("16/01/2024"));
             t.edtDtSolicitacaoAte->setTexto(QStringLiteral("06/03/2024"));
         },
         {QStringLiteral("2002"), QStringLiteral("2003")}},
        {"attendance date from",
         [](Tela& t) { t.edtDtAtendimentoDe->setTexto(QStringLiteral("20/01/2024")); },
         {QStringLiteral("2002")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets a new window, so a filter set by the case before cannot narrow this one.
        // The old window is destroyed by the move.
        auto limpa = std::make_unique<Tela>();
        tela = std::move(limpa);
        abre();
        caso.ajusta(*tela);
        tela->btnVisualizarClick();
        EXPECT_EQ(ordens(), caso.esperadas);
    }
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(OSForaDeAtuacao, StatusImages)
{
    // Status 3 shares the image of status 2, status 1 has the first image, and -1 stands for no
    // image, which the list must turn into a null icon.
    EXPECT_EQ(Tela::ImagemDoStatus(3), Tela::ImagemDoStatus(2));
    EXPECT_EQ(Tela::ImagemDoStatus(7), -1);
    EXPECT_EQ(Tela::ImagemDoStatus(1), 0);
    quatroPedidos();
    abre();
    tela->btnVisualizarClick();
    // The icon sits on the Regional column. It is drawn at 16 pixels so that the pictures
    // themselves are compared, not the icon objects, which may differ even when they look alike.
    const QImage atendida = itemDaOS(2002)->icon(Tela::Regional).pixmap(16).toImage();
    const QImage doze = itemDaOS(2003)->icon(Tela::Regional).pixmap(16).toImage();
    const QImage aberta = itemDaOS(2001)->icon(Tela::Regional).pixmap(16).toImage();
    EXPECT_EQ(atendida, doze) << "status 3 shows as status 2";
    // Compares the middle of the 16 by 16 picture, where the two statuses must differ in colour.
    EXPECT_NE(atendida.pixelColor(8, 8), aberta.pixelColor(8, 8));
    EXPECT_TRUE(itemDaOS(2004)->icon(Tela::Regional).isNull()) << "status 7 has no image";
    // The row carries the id of its request, not the order number it displays. The id is read back
    // from the database because quatroPedidos does not keep it.
    EXPECT_EQ(itemDaOS(2001)->data(Tela::Regional, Qt::UserRole).toInt(),
              db().scalar(QStringLiteral("SELECT A.idAnalise FROM funAnaliseOS A JOIN funOS O ON O.idOS = A.idOS"
                                         " WHERE O.cdOS = 2001"))
                  .toInt());
}

TEST_P(OSForaDeAtuacao, AFilledInvalidDateIsRefusedAnEmptyOnePasses)
{
    quatroPedidos();
    abre();
    for (exq::MaskedEdit* campo :
         {tela->edtDtSolicitacaoDe, tela->edtDtSolicitacaoAte, tela->edtDtAtendimentoDe, tela->edtDtAtendimentoAte}) {
        // Messages add up between runs, so they are cleared for each field; the comparison with a
        // one-item list would otherwise fail from the second field on.
        exq::test::resetDialogs();
        // Complete in form but not a day of the calendar, so it gets past the mask and must be
        // caught by the check on the date.
        campo->setTexto(QStringLiteral("31/02/2024"));
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data digitada é inválida!")});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsFiltros);
        // Emptied before the next field is tried, so that the next message and the focus can come
        // from that field alone.
        campo->setTexto(QString());
    }
    exq::test::resetDialogs();
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Empty dates put no limit on the list, so all four requests are back.
    EXPECT_EQ(ordens().size(), 4);
    EXPECT_EQ(tela->btnVisualizar->text(), QStringLiteral("Visualizar"));
}

TEST_P(OSForaDeAtuacao, VoltarKeepsTheListAndTheFiltersAndEscCloses)
{
    quatroPedidos();
    abre();
    tela->edtCdOS->setValue(2003);
    tela->btnVisualizarClick();
    tela->btnVoltarClick();
    EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsFiltros);
    EXPECT_EQ(tela->edtCdOS->value(), 2003);
    // Voltar changes the page and nothing else: the rows read for order 2003 are still in the list
    // behind the filters.
    EXPECT_EQ(ordens(), QStringList{QStringLiteral("2003")});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The handler is called directly, so the result does not depend on which field has the
    // keyboard focus. True means that the key was dealt with.
    EXPECT_TRUE(tela->FormKeyDown(&esc));
    EXPECT_FALSE(tela->isVisible());
}

TEST_P(OSForaDeAtuacao, TheWorkbookHoldsTheListTheMonthsInOrderAndTheShares)
{
    quatroPedidos();
    abre();
    tela->btnVisualizarClick();
    OpenerCapture abridor;
    const QString caminho = tela->btnExportarParaExcelClick();
    // The handler returns the path of the file it wrote, or an empty text when there is none. The
    // last dialog is printed to show why.
    ASSERT_FALSE(caminho.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(abridor.opened, QStringList{caminho});
    EXPECT_TRUE(soDoDono(caminho));
    const XlsxReader livro(caminho);
    ASSERT_EQ(livro.failure(), QString());
    EXPECT_EQ(nomeDaFolha(livro), QStringLiteral("OS Fora de Atuação"));
    EXPECT_EQ(livro.paperSize(), QStringLiteral("9"));
    const auto a1 = livro.cell(QStringLiteral("A1"));
    EXPECT_EQ(a1.value, QStringLiteral("OS Fora de Atuação"));
    EXPECT_TRUE(a1.bold);
    EXPECT_EQ(a1.fontSize, 14);
    const auto a4 = livro.cell(QStringLiteral("A4"));
    // The positions below follow from the number of requests n. Headers are on row 4, the list on
    // rows 5 to 4+n, the count on 6+n and the month headers on 9+n, followed by one row per branch
    // and TOTAL. The state headers come three rows after TOTAL. With n = 4 and three branches this
    // gives 10, 13, 17 and 20.
    EXPECT_EQ(a4.value, QStringLiteral("Regional"));
    EXPECT_TRUE(a4.bold);
    EXPECT_EQ(a4.fontSize, 11);
    EXPECT_EQ(a4.fontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(a4.horizontal, QStringLiteral("left"));
    EXPECT_EQ(livro.cell(QStringLiteral("S4")).value, QStringLiteral("Endereço onde se encontra o corpo"));
    // The list in its order; dates as dates.
    EXPECT_EQ(livro.cell(QStringLiteral("C5")).value, QStringLiteral("PORTO"));
    const auto d5 = livro.cell(QStringLiteral("D5"));
    EXPECT_EQ(d5.numberFormat, QStringLiteral("dd/mm/yyyy"));
    // A date cell holds a count of days from 30/12/1899, so 16/01/2024 is stored as 45307. A date
    // written as text would fail here although it looks the same on the sheet.
    EXPECT_EQ(d5.value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 16))));
    EXPECT_EQ(d5.fontSize, 10);
    EXPECT_EQ(livro.cell(QStringLiteral("I5")).numberFormat, QStringLiteral("dd/mm/yyyy hh:mm"));
    EXPECT_EQ(livro.cell(QStringLiteral("G5")).value, QStringLiteral("2002"));
    EXPECT_EQ(livro.cell(QStringLiteral("G8")).value, QStringLiteral("2004"));
    EXPECT_EQ(livro.cell(QStringLiteral("A10")).value, QStringLiteral("Qtd.:  4"));
    EXPECT_TRUE(livro.cell(QStringLiteral("A10")).bold);
    // January and March, no February: two month columns in calendar order.
    const QStringList cabecalho = {livro.cell(QStringLiteral("A13")).value, livro.cell(QStringLiteral("B13")).value,
                                   livro.cell(QStringLiteral("C13")).value, livro.cell(QStringLiteral("D13")).value};
    EXPECT_EQ(cabecalho, (QStringList{QStringLiteral("Regional"), QStringLiteral("Filial"), QStringLiteral("01/2024"),
                                      QStringLiteral("03/2024")}));
    // A month without orders gets no column, so nothing stands to the right of March.
    EXPECT_FALSE(livro.has(QStringLiteral("E13")));
    // Joins columns A to D of a row with a bar. An empty cell still leaves its place, as in
    // "TOTAL||2|2", where the branch column is blank.
    const auto linha = [&livro](int n) {
        QStringList celulas;
        for (const char* c : {"A", "B", "C", "D"})
            celulas << livro.cell(QString::fromLatin1(c) + QString::number(n)).value;
        return celulas.join(u'|');
    };
    // CENTRO has 2001 in January and 2003 in March. A branch with nothing in one of the months
    // gets a written 0 there, as PORTO does in March and SUL 1 in January.
    EXPECT_EQ(linha(14), QStringLiteral("NORTE|CENTRO|1|1"));
    EXPECT_EQ(linha(15), QStringLiteral("NORTE|PORTO|1|0"));
    EXPECT_EQ(linha(16), QStringLiteral("SUL|SUL 1|0|1"));
    EXPECT_EQ(linha(17), QStringLiteral("TOTAL||2|2"));
    EXPECT_TRUE(livro.cell(QStringLiteral("C17")).bold);
    EXPECT_EQ(linha(20), QStringLiteral("Estado|Qtd. OS|%|"));
    // Two of the four requests are in CE, so 2 * 100 / 4 = 50. The cell holds 50 and not 0.5,
    // which is why its format is 0.00 and not a percentage.
    EXPECT_EQ(linha(21), QStringLiteral("CE|2|50|"));
    EXPECT_EQ(linha(22), QStringLiteral("PI|2|50|"));
    EXPECT_EQ(livro.cell(QStringLiteral("C21")).numberFormat, QStringLiteral("0.00"));
    // Widths from the longest value.
    EXPECT_GT(livro.columnWidth(19), livro.columnWidth(7));
}

TEST_P(OSForaDeAtuacao, SharesOfTwoAndSixAreAQuarterAndThreeQuarters)
{
    // Unequal groups show that a share is taken from the whole: 2 of 8 is 25 and 6 of 8 is 75. CE
    // comes before PI although it has fewer requests.
    pedido({3001, "10/01/2024 08:00", "CENTRO", "CE", 1, 0, "11/01/2024"});
    pedido({3002, "11/01/2024 08:00", "CENTRO", "CE", 1, 0, "12/01/2024"});
    for (int i = 0; i < 6; ++i)
        pedido({3010 + i, "12/01/2024 08:00", "PORTO", "PI", 1, 0, "13/01/2024"});
    abre();
    tela->btnVisualizarClick();
    OpenerCapture abridor;
    const QString caminho = tela->btnExportarParaExcelClick();
    ASSERT_FALSE(caminho.isEmpty());
    const XlsxReader livro(caminho);
    // 8 rows from 5, the count on 14, the months from 17 (two branches, TOTAL on 20), the
    // states from 23.
    EXPECT_EQ(livro.cell(QStringLiteral("A23")).value, QStringLiteral("Estado"));
    EXPECT_EQ(livro.cell(QStringLiteral("C24")).value, QStringLiteral("25"));
    EXPECT_EQ(livro.cell(QStringLiteral("C25")).value, QStringLiteral("75"));
}

TEST_P(OSForaDeAtuacao, AHundredAndFiftyRequestsInOneStateAndAnEmptyList)
{
    for (int i = 0; i < 150; ++i)
        pedido({4000 + i, "10/01/2024 08:00", "CENTRO", "PI", 1, 0, "11/01/2024"});
    abre();
    tela->btnVisualizarClick();
    EXPECT_EQ(ordens().size(), 150);
    OpenerCapture abridor;
    QString caminho = tela->btnExportarParaExcelClick();
    ASSERT_FALSE(caminho.isEmpty());
    {
        const XlsxReader livro(caminho);
        // With 150 rows the list ends on row 154, so the count is on 156, the month headers on
        // 159, the one branch on 160, TOTAL on 161 and the state headers on 164.
        EXPECT_EQ(livro.cell(QStringLiteral("A156")).value, QStringLiteral("Qtd.:  150"));
        EXPECT_EQ(livro.cell(QStringLiteral("C160")).value, QStringLiteral("150"));
        EXPECT_EQ(livro.cell(QStringLiteral("B165")).value, QStringLiteral("150"));
        // The single state holds all 150 requests, so its share is exactly 100.
        EXPECT_EQ(livro.cell(QStringLiteral("C165")).value, QStringLiteral("100"));
    }
    // An empty list is exported too: its headers, the count 0 and empty summaries.
    tela->btnVoltarClick();
    // No order has this number, so the run succeeds with no rows and no message.
    tela->edtCdOS->setValue(999);
    tela->btnVisualizarClick();
    EXPECT_EQ(ordens(), QStringList());
    caminho = tela->btnExportarParaExcelClick();
    ASSERT_FALSE(caminho.isEmpty());
    const XlsxReader vazio(caminho);
    // With no rows the blocks move up: the count is on 6, the month headers on 9, TOTAL right
    // below on 10 and the state headers on 13.
    EXPECT_EQ(vazio.cell(QStringLiteral("A6")).value, QStringLiteral("Qtd.:  0"));
    EXPECT_EQ(vazio.cell(QStringLiteral("A9")).value, QStringLiteral("Regional"));
    EXPECT_EQ(vazio.cell(QStringLiteral("A10")).value, QStringLiteral("TOTAL"));
    EXPECT_EQ(vazio.cell(QStringLiteral("A13")).value, QStringLiteral("Estado"));
    // No state, no row: a share of a total of 0 never has to be written.
    EXPECT_FALSE(vazio.has(QStringLiteral("A14")));
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// Gives the tests of this suite their parameters. GoogleTest does this by suite name, so a fixture
// derived from this one needs a line of its own and does not run these tests again.
EXQ_INSTANTIATE_DB_TEST(OSForaDeAtuacao);

// The list and the workbook's summaries are read off the window's thread (SQLite on a file a second
// connection opens): a reading that runs long shows the progress line, whose "Cancelar" interrupts
// it and leaves the screen as it was (no list, no file, nothing said); the next run reads them. A
// statement the database refuses gives its error and no file.
class OSForaDeAtuacaoLida : public OSForaDeAtuacao {
protected:
    // A SQLite database in memory belongs by default to the connection that opened it, so the
    // reading connection would not find the tables there.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(OSForaDeAtuacaoLida, CancelarLeavesTheListAndTheWorkbookUnmade)
{
    quatroPedidos();
    abre();
    {
        // Both helpers must exist before the click, which does not return until the reading has
        // ended. They end with the block, so the run after it finds the four requests and nobody
        // cancelling.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funAnaliseOS"));
        exq::test::CancelaLeitura usuario;
        tela->btnVisualizarClick();
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(ordens(), QStringList());
    // The page changes to the data only once a reading is complete, so after a cancel the user is
    // still at the filters.
    EXPECT_NE(tela->pgcPrincipal->currentWidget(), tela->tbsDados);
    tela->btnVisualizarClick();
    EXPECT_EQ(ordens().size(), 4);
    EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsDados);

    OpenerCapture abridor;
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funAnaliseOS"));
        exq::test::CancelaLeitura usuario;
        // A cancelled export returns an empty path just as a failed one does. What sets them apart
        // is the dialog: none here, one error for the refused statement further down.
        EXPECT_EQ(tela->btnExportarParaExcelClick(), QString());
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(abridor.opened, QStringList());
    EXPECT_EQ(dialogs().messages(), QStringList());
    const QString caminho = tela->btnExportarParaExcelClick();
    ASSERT_FALSE(caminho.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(abridor.opened, QStringList{caminho});
    const XlsxReader livro(caminho);
    // The same places as in the uncancelled export of four requests: TOTAL on 17 and CE, with its
    // two, on 21. Nothing is left over from the interrupted reading.
    EXPECT_EQ(livro.cell(QStringLiteral("A17")).value, QStringLiteral("TOTAL"));
    EXPECT_EQ(livro.cell(QStringLiteral("B21")).value, QStringLiteral("2"));

    // The list is already on the screen, so it is the export's own reading that meets the missing
    // column. This stays at the end of the test because the table is not put back.
    db().exec(QStringLiteral("ALTER TABLE funAnaliseOS RENAME COLUMN TipoSolicitado TO TipoSolicitadoAntigo"));
    exq::test::resetDialogs();
    EXPECT_EQ(tela->btnExportarParaExcelClick(), QString());
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The one entry is the file of the successful export above; the failed one handed nothing to
    // the desktop.
    EXPECT_EQ(abridor.opened.size(), 1);
}

EXQ_INSTANTIATE_DB_TEST(OSForaDeAtuacaoLida);

// Adds its orders and shows the screen in SetUp, so a test starts at the filters. In the default
// period the counts are 1001, 5001 and 5003 in person and 1002 and 5002 by telephone, hence totals
// of 3 and 2. Changing an order here changes the expected rows of several tests.
class TipoAtendimento : public ListasNaTela {
protected:
    using Tela = TfrmTipoAtendimentoSintetico;
    void SetUp() override
    {
        ListasNaTela::SetUp();
        if (IsSkipped())
            return;
        // The fleet's 1001 (CENTRO, 01/03 07:00) and 1002 (SUL 1, 02/03 10:00).
        db().exec(QStringLiteral("UPDATE funOS SET flAtendimentoPorTelefone = 0 WHERE cdOS = 1001"));
        db().exec(QStringLiteral("UPDATE funOS SET flAtendimentoPorTelefone = 1 WHERE cdOS = 1002"));
        ordemAtendida(5001, QStringLiteral("03/03/2024 09:00"), QStringLiteral("CENTRO"), 0);
        // 23:30 here and 05:00 for 5003 lie on either side of midnight, which the window from
        // 22:00 to 06:00 needs.
        ordemAtendida(5002, QStringLiteral("03/03/2024 23:30"), QStringLiteral("CENTRO"), 1);
        ordemAtendida(5003, QStringLiteral("04/03/2024 05:00"), QStringLiteral("PORTO"), 0);
        // No attendance told. The order adds to neither count, yet it can still bring its branch
        // into the list.
        ordemAtendida(5004, QStringLiteral("04/03/2024 12:00"), QStringLiteral("PORTO"), QVariant());
        // Inside the period but in the branch the user may not see; if it leaked into the list,
        // the telephone total would be 3.
        ordemAtendida(5005, QStringLiteral("05/03/2024 10:00"), QStringLiteral("OCULTA"), 1);
        // Outside the default period, which ends on 15/03; counted by mistake, it would raise
        // CENTRO to 3 in person.
        ordemAtendida(5006, QStringLiteral("01/04/2024 10:00"), QStringLiteral("CENTRO"), 0);
        // The window is made after the rows and the fixed clock are in place, because it offers
        // the branches and proposes the period by itself.
        tela = std::make_unique<Tela>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        ListasNaTela::TearDown();
    }
    // The columns are the branch, the count in person and the count by telephone, so "CENTRO 2 1"
    // is two in person and one by telephone.
    QStringList lista() { return colunaDaLista(tela->lsvResultado, {0, 1, 2}); }
    static QStringList textos(const exq::CheckList* l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
    std::unique_ptr<Tela> tela;
};

TEST_P(TipoAtendimento, PerVisibleBranchWithTheTotalsRow)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Sintético - Tipo de Atendimento"));
    EXPECT_EQ(tela->edtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->edtFim->Texto(), QStringLiteral("15/03/2024"));
    EXPECT_FALSE(textos(tela->clbFilial).contains(QStringLiteral("OCULTA")));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsDados);
    // The order without its attendance told counts in neither column.
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("CENTRO 2 1"), QStringLiteral("PORTO 1 0"),
                                    QStringLiteral("SUL 1 0 1"), QStringLiteral("TOTAIS 3 2")}));
    // The totals are an ordinary last row of the list, after the three branches, and the bold font
    // is what sets them apart.
    const QTreeWidgetItem* totais = tela->lsvResultado->topLevelItem(3);
    EXPECT_TRUE(totais->font(0).bold());
    EXPECT_FALSE(tela->lsvResultado->topLevelItem(0)->font(0).bold());
    // Every visible branch ticked: still not the hidden one.
    tela->btnVoltarClick();
    tela->chkTodosFilial->setChecked(true);
    tela->btnVisualizarClick();
    EXPECT_EQ(lista().last(), QStringLiteral("TOTAIS 3 2"));
}

TEST_P(TipoAtendimento, HourWindowsWithinTheDayAndAcrossMidnight)
{
    struct Caso {
        const char* inicio;
        const char* fim;
        QStringList esperadas;
    };
    // A branch is listed when it has an order inside the window, even one that counts in neither
    // column. From 08:00 to 18:00 PORTO appears as 0 0 because of 5004 at 12:00. From 22:00 to
    // 06:00 SUL 1 has no order and so no row, while 5002 at 23:30 and 5003 at 05:00 count. 1001,
    // at 07:00, is outside both windows.
    const Caso casos[] = {
        {"08:00",
         "18:00",
         {QStringLiteral("CENTRO 1 0"), QStringLiteral("PORTO 0 0"), QStringLiteral("SUL 1 0 1"),
          QStringLiteral("TOTAIS 1 1")}},
        {"22:00", "06:00", {QStringLiteral("CENTRO 0 1"), QStringLiteral("PORTO 1 0"), QStringLiteral("TOTAIS 1 1")}},
    };
    // The hours take part only when this box is ticked; the other tests leave it alone and count
    // the whole day.
    tela->chkHora->setChecked(true);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.inicio);
        tela->edtHoraIni->setTexto(QString::fromLatin1(caso.inicio));
        tela->edtHoraFim->setTexto(QString::fromLatin1(caso.fim));
        tela->btnVisualizarClick();
        EXPECT_EQ(lista(), caso.esperadas);
        tela->btnVoltarClick();
    }
    // The start still holds the valid 22:00 of the last case, so the end is the one field that can
    // be refused.
    tela->edtHoraFim->setTexto(QStringLiteral("25:00"));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A hora Final Digitada é inválida!")});
    EXPECT_EQ(tela->focusWidget(), tela->edtHoraFim);
}

TEST_P(TipoAtendimento, TheDatesAreCheckedInTheListsOwnWords)
{
    tela->edtFim->setTexto(QStringLiteral("31/02/2024"));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data Final Digitada é inválida!")});
    EXPECT_EQ(tela->focusWidget(), tela->edtFim);
    exq::test::resetDialogs();
    // The end is made valid before the start is broken. With both wrong, the message would depend
    // on which field is checked first.
    tela->edtFim->setTexto(QStringLiteral("31/03/2024"));
    tela->edtIni->setTexto(QStringLiteral("32/01/2024"));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data inicial digitada é inválida!")});
}

TEST_P(TipoAtendimento, TheListsNarrowByTheTicksAbove)
{
    EXPECT_EQ(textos(tela->clbRegional), (QStringList{QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    // Item 1 is SUL, as the line above has just shown. The tick alone must refill the two lists
    // below it, with no button pressed.
    tela->clbRegional->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(textos(tela->clbFilialAdm), QStringList{QStringLiteral("ADM SUL")});
    EXPECT_EQ(textos(tela->clbFilial), QStringList{QStringLiteral("SUL 1")});
    // No branch is ticked, so the region's tick by itself has to limit the rows: 1002 is the one
    // order left.
    tela->btnVisualizarClick();
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("SUL 1 0 1"), QStringLiteral("TOTAIS 0 1")}));
    tela->btnVoltarClick();
    tela->chkTodosRegional->setChecked(true);
    // With all the regions ticked the branches of NORTE return, but OCULTA, which also belongs to
    // NORTE, stays out.
    EXPECT_EQ(textos(tela->clbFilial),
              (QStringList{QStringLiteral("CENTRO"), QStringLiteral("PORTO"), QStringLiteral("SUL 1")}));
}

TEST_P(TipoAtendimento, TheWorkbookAndAnEmptyListRefused)
{
    // A window from 00:00 to 23:59 takes in all the orders of the period, so the counts are those
    // of a run without hours while the sheet still has a "Horário" text to show.
    tela->chkHora->setChecked(true);
    tela->edtHoraIni->setTexto(QStringLiteral("00:00"));
    tela->edtHoraFim->setTexto(QStringLiteral("23:59"));
    tela->btnVisualizarClick();
    OpenerCapture abridor;
    const QString caminho = tela->btnExcelClick();
    ASSERT_FALSE(caminho.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(abridor.opened, QStringList{caminho});
    EXPECT_TRUE(soDoDono(caminho));
    const XlsxReader livro(caminho);
    EXPECT_EQ(nomeDaFolha(livro), QStringLiteral("Tipo Atendimento"));
    EXPECT_EQ(livro.paperSize(), QStringLiteral("9"));
    EXPECT_EQ(livro.cell(QStringLiteral("A1")).value, QStringLiteral("OS Sintético - Tipo de Atendimento"));
    EXPECT_EQ(livro.cell(QStringLiteral("A1")).fontSize, 14);
    EXPECT_EQ(livro.cell(QStringLiteral("A3")).value, QStringLiteral("Periodo: 01/03/2024 Até 15/03/2024"));
    EXPECT_EQ(livro.cell(QStringLiteral("B3")).value, QStringLiteral("Horário: 00:00 Até 23:59"));
    EXPECT_EQ(livro.cell(QStringLiteral("A4")).value, QStringLiteral("Os: Todas"));
    const auto a7 = livro.cell(QStringLiteral("A7"));
    EXPECT_EQ(a7.value, QStringLiteral("Filial"));
    EXPECT_TRUE(a7.bold);
    EXPECT_FALSE(a7.fill.isEmpty());
    EXPECT_EQ(livro.cell(QStringLiteral("C7")).value, QStringLiteral("Qtd. Telefone"));
    EXPECT_EQ(livro.cell(QStringLiteral("A8")).value, QStringLiteral("CENTRO"));
    EXPECT_EQ(livro.cell(QStringLiteral("B8")).value, QStringLiteral("2"));
    EXPECT_EQ(livro.cell(QStringLiteral("B8")).type, QString()) << "a number";
    EXPECT_EQ(livro.cell(QStringLiteral("A8")).fontName, QStringLiteral("Tahoma"));
    // The headers are on row 7 and the three branches on rows 8 to 10, so the totals fall on 11
    // and the sheet ends there.
    const auto a11 = livro.cell(QStringLiteral("A11"));
    EXPECT_EQ(a11.value, QStringLiteral("TOTAIS"));
    EXPECT_TRUE(a11.bold);
    EXPECT_FALSE(a11.fill.isEmpty());
    EXPECT_EQ(livro.cell(QStringLiteral("C11")).value, QStringLiteral("2"));
    EXPECT_FALSE(livro.has(QStringLiteral("A12")));
    EXPECT_GE(livro.columnWidth(2), 15);

    // Nothing listed: refused, no file.
    tela->btnVoltarClick();
    tela->edtIni->setTexto(QStringLiteral("01/01/2023"));
    tela->edtFim->setTexto(QStringLiteral("02/01/2023"));
    tela->btnVisualizarClick();
    // An empty result has no TOTAIS row either, so the list is really empty and the export has
    // something to refuse.
    EXPECT_EQ(lista(), QStringList());
    exq::test::resetDialogs();
    // Unlike the list of requests outside the area, which exports its headers and a count of 0,
    // this screen answers an empty list with an error and writes no file.
    EXPECT_EQ(tela->btnExcelClick(), QString());
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Não Há resultado para exportar")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(abridor.opened.size(), 1);
}

EXQ_INSTANTIATE_DB_TEST(TipoAtendimento);

// The period's counts are read off the window's thread (SQLite on a file a second connection
// opens): a reading that runs long shows the progress line, whose "Cancelar" interrupts it and
// leaves the screen as it was; the next run lists them.
class TipoAtendimentoLido : public TipoAtendimento {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(TipoAtendimentoLido, CancelarLeavesTheScreenAsItWas)
{
    {
        // The period's query also reads the visibility of the branches, so holding up this table
        // is enough to keep it running. The window was shown in SetUp, before the table was
        // replaced, and its branch lists are already filled.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("segVisibilidadeFilial"));
        exq::test::CancelaLeitura usuario;
        tela->btnVisualizarClick();
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(lista(), QStringList());
    EXPECT_NE(tela->pgcPrincipal->currentWidget(), tela->tbsDados);
    tela->btnVisualizarClick();
    // The full totals show that the cancelled reading left no partial rows behind to be counted
    // twice.
    EXPECT_EQ(lista().last(), QStringLiteral("TOTAIS 3 2"));
    EXPECT_EQ(tela->pgcPrincipal->currentWidget(), tela->tbsDados);
}

EXQ_INSTANTIATE_DB_TEST(TipoAtendimentoLido);

} // namespace
