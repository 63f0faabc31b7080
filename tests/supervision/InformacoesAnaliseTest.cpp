// "Informações Adicionais Para Análise": the contract, the order of the request given with its
// out-of-area components and figures, the contract's invoices with the paid totals, and the
// order's files handed to the cloud-files viewer.
#include "supervision/screens/ufrmInformacoesAdicionaisAnalise.h"
#include "supervision/screens/ufrmVerArquivosNaNuvem.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/supervision/AnaliseOSFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <tuple>

namespace s = exq::supervision;
using TelaInformacoesAnalise = TfrmInformacoesAdicionaisAnalise;

namespace {

// Writes rows to the test database, opens the analysis screen for one request on a chosen tab, and
// compares the widgets with what those rows should give. The tests get their order and request
// from ordemFora and analise, then go through mostra, which derives order and contract from the
// request. Rows have to be in place before the screen opens, or be followed by a reload such as
// MontaContrato or a change of tab. Amounts are written in cents, so 2500 reads back as 25,00.
class InformacoesAnalise : public AnaliseOSTest {
protected:
    // Shows the screen for the request, on the tab given.
    std::unique_ptr<TelaInformacoesAnalise> mostra(int idAnalise, int aba)
    {
        auto tela = std::make_unique<TelaInformacoesAnalise>();
        tela->idAnalise = idAnalise;
        // The ids go in before show(), so whatever the screen loads on opening finds them set. The
        // order is looked up from the request, which keeps the two consistent.
        tela->idOS =
            db().scalar(QStringLiteral("SELECT idOS FROM funAnaliseOS WHERE idAnalise = :id"), {{":id", idAnalise}})
                .toInt();
        // Uses the idOS just read, so it has to follow that lookup. An order with no contract
        // gives 0.
        tela->idContrato = db().scalar(QStringLiteral("SELECT COALESCE(idContrato, 0) FROM funOS WHERE idOS = :os"),
                                       {{":os", tela->idOS}})
                               .toInt();
        tela->show();
        tela->PageControl1->setCurrentIndex(aba);
        return tela;
    }
    static QStringList textos(const QList<QLineEdit*>& campos)
    {
        QStringList t;
        for (const QLineEdit* c : campos)
            t << c->text();
        return t;
    }
    // Adds an invoice of 25,00. A null pago leaves the paid value, the payment date and the person
    // who settled it null together; otherwise the payment is dated on the due date at 10:00 and
    // settled by idUsuario. The reference comes from the due date, so 10/03/2026 gives 03/2026.
    int fatura(int contrato, int tipo, const QDate& vencimento, const QVariant& pago, int excluida = 0)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, vlPago, "
                                   "dtPago, idTipoFatura, flExcluida, idPessoaBaixa) VALUES (:c, :ref, :v, 2500, :p, "
                                   ":dp, :t, :x, :baixa) RETURNING idFatura"),
                    {{":c", contrato},
                     {":ref", vencimento.toString(QStringLiteral("MM/yyyy"))},
                     {":v", vencimento},
                     {":p", pago},
                     {":dp", pago.isNull() ? QVariant() : QVariant(QDateTime(vencimento, QTime(10, 0)))},
                     {":t", tipo},
                     {":x", excluida},
                     {":baixa", pago.isNull() ? QVariant() : QVariant(idUsuario)}})
            .toInt();
    }
};

TEST_P(InformacoesAnalise, AnOrderWithoutContractHasEmptyContractAndInvoiceTabs)
{
    const int id = analise({.idOS = ordemFora({.cdOS = 301})});
    auto tela = mostra(id, 0);
    EXPECT_EQ(tela->PageControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(tela->PageControl1->tabText(2), QStringLiteral("Histórico Faturas"));
    for (const QString& t :
         textos({tela->lblContrato, tela->lblTitular, tela->lblServicos, tela->lblAdesao, tela->lblNovaAdesao,
                 tela->lblAssinatura, tela->lblStatus, tela->lblFilial, tela->lblGrupo}))
        EXPECT_TRUE(t.isEmpty()) << t.toStdString();
    tela->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(tela->LsvParcelas->topLevelItemCount(), 0);
    EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("R$ 0,00"));
    tela->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(tela->lblOS->text(), QStringLiteral("301"));
    // The count is 0 although order 301 exists, because that order belongs to no contract.
    EXPECT_EQ(tela->lblQtd->text(), QStringLiteral("Qtd. Serviços Prestado  para o Contrato: 0"));
}

TEST_P(InformacoesAnalise, TheContractTab)
{
    // The name is stored with blanks around it and expected without them.
    const int titular = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                   "(' MARIA DA SILVA ', 1) RETURNING idPessoa"))
                            .toInt();
    db().exec(QStringLiteral("INSERT INTO cntStatus (idStatus, nmStatus) VALUES (2, 'ATIVO')"));
    const int grupo = db().scalar(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico) VALUES ('FAMILIAR') "
                                                 "RETURNING idGrupoServico"))
                          .toInt();
    const int contrato = db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, dtAdesao, "
                                                    "dtReadesao, dtAssinaturaContrato, idStatus, idFilial) VALUES "
                                                    "('C-10', :p, :a, :r, :s, 2, :f) RETURNING idContrato"),
                                     {{":p", titular},
                                      {":a", QDate(2020, 1, 15)},
                                      {":r", QDate(2024, 3, 1)},
                                      {":s", QDate(2020, 1, 10)},
                                      {":f", filialB}})
                             .toInt();
    // Both services share one group, so FAMILIAR is expected once, not repeated per service. The
    // service names are joined by a comma, with SEGURO VIDA, inserted first with flUnico 0, ahead
    // of PLANO OURO.
    for (const auto& [nome, unico] : {std::pair{"SEGURO VIDA", 0}, std::pair{"PLANO OURO", 1}}) {
        const int servico = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flUnico, idGrupoServico) "
                                                       "VALUES (:n, :u, :g) RETURNING idServico"),
                                        {{":n", QString::fromLatin1(nome)}, {":u", unico}, {":g", grupo}})
                                .toInt();
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", contrato}, {":s", servico}});
    }
    const int id = analise({.idOS = ordemFora({.cdOS = 302, .idContrato = contrato})});
    auto tela = mostra(id, 0);
    EXPECT_EQ(textos({tela->lblContrato, tela->lblTitular, tela->lblServicos, tela->lblAdesao, tela->lblNovaAdesao,
                      tela->lblAssinatura, tela->lblStatus, tela->lblFilial, tela->lblGrupo}),
              (QStringList{"C-10", "MARIA DA SILVA", "SEGURO VIDA, PLANO OURO", "15/01/2020", "01/03/2024",
                           "10/01/2020", "ATIVO", "filial b", "FAMILIAR"}));
    EXPECT_TRUE(tela->lblContrato->isReadOnly());
    // A status the deployment did not name leaves the contract shown.
    db().exec(QStringLiteral("UPDATE cntContrato SET idStatus = 9 WHERE idContrato = :c"), {{":c", contrato}});
    // Reloads the contract in the window already open, so the status field has to be emptied and
    // not left with ATIVO from the first load.
    tela->MontaContrato();
    EXPECT_EQ(tela->lblContrato->text(), QStringLiteral("C-10"));
    EXPECT_TRUE(tela->lblStatus->text().isEmpty());
}

// The component figures in cents are 2 x 10000 + 1 x 5050 = 25050, less the 8000 released, which
// leaves 17050. The three labels therefore read 250,50, 80,00 and 170,50.
TEST_P(InformacoesAnalise, TheOrderTabShowsTheRequestGivenAndTheComponentsFigures)
{
    const int contrato =
        db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-11') RETURNING idContrato"))
            .toInt();
    const int os = ordemFora({.cdOS = 303, .idContrato = contrato, .falecido = QStringLiteral("JOSÉ SOUZA")});
    // A second order on the same contract brings the expected count of services to 2.
    ordemFora({.cdOS = 304, .idContrato = contrato});
    const int intermediador = db().scalar(QStringLiteral("INSERT INTO funIntermediador (nmIntermediador) VALUES "
                                                         "('FUNERÁRIA AMIGA') RETURNING idIntermediador"))
                                  .toInt();
    const exq::test::OSRows::Endereco corpo =
        exq::test::OSRows(db()).endereco(QStringLiteral("SP"), QStringLiteral("CAMPINAS"), QStringLiteral("CENTRO"),
                                         QStringLiteral("RUA A"), QStringLiteral("13000-000"));
    // The place keeps its trailing blank on screen, hence the space before the comma in the
    // expected text.
    db().exec(QStringLiteral("UPDATE funOS SET idIntermediador = :i, dsLocalFalecimento = 'HOSPITAL CENTRAL ', "
                             "idCidadeCorpo = :c, idEstadoCorpo = :e, vlLiberadoOS = 8000 WHERE idOS = :os"),
              {{":i", intermediador}, {":c", corpo.idCidade}, {":e", corpo.idEstado}, {":os", os}});
    const int primeira = analise({.idOS = os, .idStatus = 4, .TipoSolicitado = QStringLiteral("Dispensa")});
    // Both requests belong to the same order, so idOS cannot tell them apart; the screen has to go
    // by idAnalise to show the right type.
    const int segunda = analise({.idOS = os, .TipoSolicitado = QStringLiteral("Recibo Para Pagamento")});
    const int parceira = db().scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES "
                                                    "('PARCEIRA LTDA') RETURNING idParceira"))
                             .toInt();
    // parceira + 100 is a company this test does not insert. The line must still be listed, with
    // the company column blank, so a join that drops unmatched rows would fail here.
    for (const auto& [nome, qt, valor, empresa] :
         {std::tuple{"URNA", 2, 10000, parceira}, std::tuple{" TRANSPORTE ", 1, 5050, parceira + 100}})
        db().exec(QStringLiteral("INSERT INTO funComponenteOSForaAtuacao (idOS, nmComponente, qtComponente, "
                                 "idEmpresa, nnNotaFiscal, vlComponente) VALUES (:os, :n, :q, :e, 'NF-1', :v)"),
                  {{":os", os}, {":n", QString::fromLatin1(nome)}, {":q", qt}, {":e", empresa}, {":v", valor}});
    for (const auto& [idAnalise, tipo] : {std::pair{primeira, "Tipo Solicitado: DISPENSA"},
                                          std::pair{segunda, "Tipo Solicitado: RECIBO PARA PAGAMENTO"}}) {
        SCOPED_TRACE(idAnalise);
        auto tela = mostra(idAnalise, 1);
        EXPECT_EQ(tela->lblTipoSolicitado->text(), QString::fromLatin1(tipo));
        EXPECT_EQ(tela->lblOS->text(), QStringLiteral("303"));
        EXPECT_EQ(tela->lblFalecido->text(), QStringLiteral("JOSÉ SOUZA"));
        EXPECT_EQ(tela->lblQtd->text(), QStringLiteral("Qtd. Serviços Prestado  para o Contrato: 2"));
        EXPECT_EQ(tela->lblData->text(), QStringLiteral("09/05/2026 08:15"));
        EXPECT_EQ(tela->lblDtFalecido->text(), QStringLiteral("09/05/2026 00:00"));
        EXPECT_EQ(tela->lblTipo->text(), QStringLiteral("PARTICULAR"));
        EXPECT_EQ(tela->lblIntermediador->text(), QStringLiteral("Intermediador: FUNERÁRIA AMIGA"));
        EXPECT_EQ(tela->lblLocal->text(),
                  QStringLiteral("Local Onde Se Encontra O Corpo: HOSPITAL CENTRAL , CAMPINAS - SP"));
        // The value column holds the unit price: URNA shows 100,00 for a quantity of 2. The
        // multiplication shows in the subtotal.
        EXPECT_EQ(linhas(tela->lvServicosForaAtuacao),
                  (QList<QStringList>{{"URNA", "2", "100,00", "PARCEIRA LTDA", "NF-1"},
                                      {"TRANSPORTE", "1", "50,50", "", "NF-1"}}));
        EXPECT_EQ(tela->lblSubTotalForaAtuacao->text(), QStringLiteral("250,50"));
        EXPECT_EQ(tela->lblPagamentolForaAtuacao->text(), QStringLiteral("80,00"));
        EXPECT_EQ(tela->lblTotalForaAtuacao->text(), QStringLiteral("170,50"));
    }
}

// Paid values are split by type: type 3 goes to lblCarteira, types 2 and 4 to lblPlano. Here that
// is 1000 against 2000 + 550, so the labels read 10,00 and 25,50, and the total 35,50.
TEST_P(InformacoesAnalise, PaidTotalsByInvoiceType)
{
    // Type 3 is inserted only if the database lacks it, so the test works with or without that row
    // already there.
    db().exec(QStringLiteral("INSERT INTO cntTipoFatura (idTipoFatura, nmTipoFatura) SELECT 3, 'Carteirinha' "
                             "WHERE NOT EXISTS (SELECT 1 FROM cntTipoFatura WHERE idTipoFatura = 3)"));
    const int contrato =
        db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-12') RETURNING idContrato"))
            .toInt();
    const int outro =
        db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-13') RETURNING idContrato"))
            .toInt();
    // The invoices are inserted out of order, March before January, while the list is expected by
    // due date.
    fatura(contrato, 2, QDate(2026, 3, 10), 2000);
    fatura(contrato, 3, QDate(2026, 1, 10), 1000);
    // Unpaid: it is listed with the last three columns blank and adds nothing to the type 3 total.
    fatura(contrato, 3, QDate(2026, 4, 10), QVariant());
    fatura(contrato, 4, QDate(2026, 2, 10), 550);
    // A deleted invoice and, next, one of another contract, both paid. Either slipping in would
    // add a row and raise the totals, by 99,00 or 77,00.
    fatura(contrato, 2, QDate(2026, 2, 11), 9900, 1);
    fatura(outro, 2, QDate(2026, 2, 11), 7700);
    const int id = analise({.idOS = ordemFora({.cdOS = 305, .idContrato = contrato})});
    auto tela = mostra(id, 2);
    const QString login =
        db().scalar(QStringLiteral("SELECT nmLogin FROM segUsuario WHERE idPessoa = :u"), {{":u", idUsuario}})
            .toString();
    EXPECT_EQ(linhas(tela->LsvParcelas),
              (QList<QStringList>{{"01/2026", "10/01/2026", "25,00", "10/01/2026", "10,00", login},
                                  {"02/2026", "10/02/2026", "25,00", "10/02/2026", "5,50", login},
                                  {"03/2026", "10/03/2026", "25,00", "10/03/2026", "20,00", login},
                                  {"04/2026", "10/04/2026", "25,00", "", "", ""}}));
    EXPECT_EQ(tela->lblCarteira->text(), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(tela->lblPlano->text(), QStringLiteral("R$ 25,50"));
    EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("R$ 35,50"));
}

TEST_P(InformacoesAnalise, TheFilesTabAndTheViewer)
{
    const int os = ordemFora({.cdOS = 306});
    const int id = analise({.idOS = os});
    auto tela = mostra(id, 3);
    EXPECT_EQ(tela->lvAnexos->topLevelItemCount(), 0);
    // No file: the viewer opens with none.
    bool abriu = false;
    // Starts with a dummy entry, so the later isEmpty check proves that the handler ran and copied
    // an empty list.
    QStringList chaves = {QStringLiteral("x")};
    {
        // The handler has to be in place before the click that opens the viewer. It copies the
        // list while the window exists, then rejects the dialog to close it.
        AoAbrir<TfrmVerArquivosNaNuvem> ver([&](TfrmVerArquivosNaNuvem* v) {
            chaves = v->ListaDeArquivos;
            v->reject();
        });
        tela->btnVisualizarAnexos->click();
        abriu = ver.abriu;
    }
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(chaves.isEmpty());
    // The list is expected to drop the numeric prefix and its hyphen, showing certidao.pdf.
    db().exec(QStringLiteral("INSERT INTO funArquivoOS (idOS, nmArquivo, dsTamanho, idTipoArquivo) VALUES "
                             "(:os, '260510101010100-certidao.pdf', '120 KB', :t)"),
              {{":os", os}, {":t", s::kTipoArquivoCertidao}});
    // Tab 3 was already current when the file was inserted, and Qt emits currentChanged only when
    // the index changes. Leaving the tab and coming back is what makes the list load again.
    tela->PageControl1->setCurrentIndex(0);
    tela->PageControl1->setCurrentIndex(3);
    // An assertion, because topLevelItem(0) is null on an empty tree and the next lines
    // dereference it.
    ASSERT_EQ(tela->lvAnexos->topLevelItemCount(), 1);
    EXPECT_EQ(tela->lvAnexos->topLevelItem(0)->text(0), QStringLiteral("certidao.pdf"));
    EXPECT_EQ(tela->lvAnexos->topLevelItem(0)->text(1), QStringLiteral("120 KB"));
    EXPECT_TRUE(tela->lvAnexos->isColumnHidden(2));
    EXPECT_TRUE(tela->lvAnexos->isColumnHidden(3));
}

} // namespace

// GoogleTest runs TEST_P bodies only for an instantiated suite, so the tests above depend on this
// line.
EXQ_INSTANTIATE_DB_TEST(InformacoesAnalise);
