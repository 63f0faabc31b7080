// The tab "Parcelas": the order's instalments listed with their boletos, settlements and
// agreements; the link procedures; and the dialog that asks for one instalment.
#include "service_orders/Public.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/ParcelasFixture.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"

using exq::service_orders::AbaParcelas;
using exq::service_orders::TParcelaOS;
using exq::test::dialogs;

namespace {

// Checks a service order's instalments at three levels: the stored procedures that link an invoice
// to an order, the tab that lists the linked invoices, and the dialog that asks for one
// instalment. The tests put rows into the database through the fixture's helpers, then open the
// tab or dialog and compare what the widgets show with what was stored. Data has to be in place
// before the widget opens, and the tab reads it again when MontaParcelas runs. Dialog messages are
// not clicked away but recorded, and are read back through dialogs().
class ParcelasTest : public ParcelasDaOS {};

TEST_P(ParcelasTest, LinkProceduresRefuseWhatTheyCannotLinkAndReadBack)
{
    // This local hides the helper boleto(...) that the next test calls, so the helper can't be
    // called by its plain name in this test.
    const int boleto = forma(QStringLiteral("BOLETO"));
    const int idFatura = parcela(QStringLiteral("001"), QDate(2024, 6, 10), 10000, boleto, QStringLiteral("321001"));
    // The procedure that changes the payment method takes the id of the link row, not of the
    // invoice, so it is fetched here for the second half of the test.
    const QVariant idFaturaOS =
        db().scalar(QStringLiteral("SELECT idFaturaOS FROM funFaturaOS WHERE idFatura = :f"), {{":f", idFatura}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nnDocumento FROM funFaturaOS WHERE idFatura = :f"), {{":f", idFatura}})
                  .toString(),
              QStringLiteral("321001"));

    // A second invoice to link, and one removed.
    exq::db::StoredProc fatura(db(), QStringLiteral("SPIcntFatura"));
    exq::contracts::preencheFatura(fatura, {}, Local->nmLogin);
    // The same call run twice creates two invoices. The first id must be read before the second
    // run puts its own id in the same output.
    fatura.ExecProc();
    const int livre = fatura.output(QStringLiteral("idFatura")).toInt();
    fatura.ExecProc();
    const int removida = fatura.output(QStringLiteral("idFatura")).toInt();
    // Removal is a flag and the row stays, so this id exists and yet must be refused, unlike
    // 999999, which stands for an id with no row.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", removida}});

    struct Caso {
        const char* nome;
        QVariant idFatura, idOS, idForma, nnDocumento;
        int retorno;
    };
    // Each refused row spoils one argument and keeps the others valid. The accepted row must stay
    // last: once livre is linked, later rows using it would get -1 for being linked already,
    // whatever else they were meant to test.
    const Caso casos[] = {
        {"no invoice", 999999, os_, boleto, {}, -1},
        {"removed invoice", removida, os_, boleto, {}, -1},
        {"linked already", idFatura, os_, boleto, {}, -1},
        {"no order", livre, 999999, boleto, {}, -1},
        {"no method", livre, os_, 999999, {}, -1},
        {"document not digits", livre, os_, boleto, QStringLiteral("12A"), -1},
        {"document negative", livre, os_, boleto, QStringLiteral("-12"), -1},
        {"blank document is Null", livre, os_, boleto, QStringLiteral("  "), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::db::StoredProc link(db(), QString::fromLatin1(exq::service_orders::kSPIfunFaturaOS));
        link.setParam(QStringLiteral("@idFatura"), c.idFatura)
            .setParam(QStringLiteral("@idOS"), c.idOS)
            .setParam(QStringLiteral("@idFormaPagamento"), c.idForma)
            .setParam(QStringLiteral("@nnDocumento"), c.nnDocumento);
        link.ExecProc();
        EXPECT_EQ(link.Retorno(), c.retorno);
        // The invoice id is expected back unchanged on refused calls as well as on the accepted
        // one.
        EXPECT_EQ(link.output(QStringLiteral("idFatura")), c.idFatura);
    }
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT nnDocumento FROM funFaturaOS WHERE idFatura = :f"), {{":f", livre}})
                    .isNull());
    // One link comes from parcela() and one from the accepted row, so the seven refusals must have
    // left nothing behind.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaOS")).toInt(), 2);

    const int cartao = forma(QStringLiteral("CARTÃO"));
    struct Troca {
        QVariant idFaturaOS, idForma;
        int retorno;
    };
    // The two refusals run first and the valid change last, so the value read after the loop is
    // the one written by the accepted call.
    for (const Troca& t : {Troca{idFaturaOS, 999999, -1}, Troca{999999, cartao, -1}, Troca{idFaturaOS, cartao, 1}}) {
        exq::db::StoredProc troca(db(), QString::fromLatin1(exq::service_orders::kSPUfunFaturaOSFormaPagamento));
        troca.setParam(QStringLiteral("@idFaturaOS"), t.idFaturaOS)
            .setParam(QStringLiteral("@idFormaPagamento"), t.idForma);
        troca.ExecProc();
        EXPECT_EQ(troca.Retorno(), t.retorno);
    }
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFormaPagamento FROM funFaturaOS WHERE idFatura = :f"), {{":f", idFatura}})
            .toInt(),
        cartao);
}

TEST_P(ParcelasTest, TheListShowsEachInstalmentWithItsBoletoSettlementAndAgreement)
{
    // The name is stored with spaces around it, while the list is expected to show it trimmed.
    const int formaBoleto = forma(QStringLiteral("  BOLETO BANCÁRIO  "), true);
    const int dinheiro = forma(QStringLiteral("DINHEIRO"));
    // Given out of due-date order: the list sorts them.
    const int terceira =
        parcela(QStringLiteral("003"), QDate(2024, 8, 10), 3333, formaBoleto, QStringLiteral("321002"));
    const int primeira = parcela(QStringLiteral("001"), QDate(2024, 6, 10), 123456, dinheiro);
    const int segunda = parcela(QStringLiteral("002"), QDate(2024, 7, 10), 3334, formaBoleto, QStringLiteral("321001"));
    const int removida = parcela(QStringLiteral("004"), QDate(2024, 9, 10), 100, dinheiro);
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", removida}});
    // Paid a day before the due date and for 1.234,00 instead of 1.234,56, so a mix-up between the
    // due and paid columns would show.
    paga(primeira, QDateTime(QDate(2024, 6, 9), QTime(10, 0)), 123400);
    // The latest boleto of an invoice is the one shown.
    boleto(segunda, QStringLiteral("111"), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    // This boleto is later both by date and by order of creation, so row 002 must show 222 and not
    // 111.
    const int ultimo = boleto(segunda, QStringLiteral("222"), QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS) VALUES (:o)"), {{":o", os_}});
    const int acordo = db().scalar(QStringLiteral("SELECT MAX(idAcordo) FROM funAcordoOS")).toInt();
    // The agreement hangs on the invoice, not on its link to the order. Only row 003 gets one,
    // hence the single "Sim" in the last column.
    db().exec(QStringLiteral("UPDATE cntFatura SET idAcordo = :a WHERE idFatura = :f"),
              {{":a", acordo}, {":f", terceira}});

    abreParcelas();
    QTreeWidget* l = aba()->LsvParcelas;
    ASSERT_EQ(l->topLevelItemCount(), 3);
    EXPECT_EQ(l->headerItem()->text(AbaParcelas::colFormaPagamento), QStringLiteral("Forma de PGTO"));
    EXPECT_EQ(l->columnCount(), 13);
    const QString nomeFilial = db().scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"),
                                           {{":f", Local->idFilialUsuario}})
                                   .toString()
                                   .trimmed();
    // Blank cells come in two kinds, and the comparison tells them apart: document, boleto number,
    // payment date, paid value and branch hold one space when there is nothing to show, while
    // bank, login and user name are empty.
    const QStringList esperadas[] = {
        {"001", "10/06/2024", "1.234,56", "DINHEIRO", " ", " ", "", "09/06/2024", "1.234,00", Local->nmLogin.trimmed(),
         QStringLiteral("ADMINISTRADOR"), nomeFilial, "Não"},
        {"002", "10/07/2024", "33,34", "BOLETO BANCÁRIO", "321001", "222", "BRADESCO", " ", " ", "", "", " ", "Não"},
        {"003", "10/08/2024", "33,33", "BOLETO BANCÁRIO", "321002", " ", "", " ", " ", "", "", " ", "Sim"},
    };
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 13; ++c) {
            if (c == AbaParcelas::colNomeUsuario && i == 0)
                continue; // the administrator's name is the set-up's
            EXPECT_EQ(l->topLevelItem(i)->text(c), esperadas[i][c]) << i << " " << c;
        }
    // Makes up for the cell skipped in the loop: the name may be anything but blank.
    EXPECT_FALSE(l->topLevelItem(0)->text(AbaParcelas::colNomeUsuario).isEmpty());

    // Entries follow the order of the rows on screen, so index 0 is instalment 001 although 003
    // was created first.
    const QList<TParcelaOS>& p = aba()->Parcelas();
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].idFatura, primeira);
    EXPECT_TRUE(p[0].Pago());
    // Zero means that the invoice has no boleto, and so no bank either.
    EXPECT_EQ(p[0].idBoleto, 0);
    EXPECT_EQ(p[0].idBancoBoleto, 0);
    EXPECT_EQ(p[1].idBoleto, ultimo);
    EXPECT_EQ(p[1].idBancoBoleto, 2);
    EXPECT_EQ(p[1].vlFatura, exq::Money::fromCents(3334));
    EXPECT_FALSE(p[1].Pago());
    EXPECT_EQ(p[1].dtVencimento, QDate(2024, 7, 10));
    EXPECT_EQ(p[1].idOS, os_);
    EXPECT_EQ(p[2].idAcordo, acordo);
    EXPECT_EQ(p[2].idFatura, terceira);
    // The cell shows the number 222 but carries the boleto's id as user data, which lets code get
    // from a row to its boleto.
    EXPECT_EQ(l->topLevelItem(1)->data(AbaParcelas::colNossoNumero, Qt::UserRole).toInt(), ultimo);

    // Ticking: none at first; "Marcar/Desmarcar todas" ticks every row, and rows read again
    // come ticked while it is.
    EXPECT_TRUE(aba()->ParcelasMarcadas().isEmpty());
    l->topLevelItem(2)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(aba()->ParcelasMarcadas().size(), 1);
    EXPECT_EQ(aba()->ParcelasMarcadas()[0].idFatura, terceira);
    EXPECT_EQ(aba()->Marcadas(), (QList<bool>{false, false, true}));
    // Row 003 is ticked already and must stay so: the box sets every row to its own state and does
    // not invert them.
    aba()->chbMarcarDesmarcarTodas->click();
    EXPECT_EQ(aba()->Marcadas(), (QList<bool>{true, true, true}));
    aba()->MontaParcelas();
    EXPECT_EQ(aba()->Marcadas(), (QList<bool>{true, true, true}));
    aba()->chbMarcarDesmarcarTodas->click();
    EXPECT_EQ(aba()->Marcadas(), (QList<bool>{false, false, false}));
}

TEST_P(ParcelasTest, AnOrderWithoutInstalmentsListsNothing)
{
    forma(QStringLiteral("DINHEIRO"));
    abreParcelas();
    EXPECT_EQ(aba()->LsvParcelas->topLevelItemCount(), 0);
    EXPECT_TRUE(aba()->Parcelas().isEmpty());
}

// --- "Edição de Parcelas" ---

class EditaParcelasTest : public ParcelasDaOS {
protected:
    void SetUp() override
    {
        ParcelasDaOS::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the lines
        // below would go on to use a fixture that was not set up.
        if (IsSkipped())
            return;
        dinheiro_ = forma(QStringLiteral("DINHEIRO"));
        // The deployment's cash and restricted methods are rows of its own numbering.
        aVista_ = forma(QStringLiteral("A VISTA"));
        Local->Implantacao->setValue(QStringLiteral("OrdemServico/FormaPagamentoAVista"), aVista_);
        for (const char* nome : {"PERMUTA", "CORTESIA", "CONVÊNIO"})
            restritas_ << forma(QString::fromUtf8(nome));
        // The setting is one text of ids parted by commas: ids 5, 6 and 7 would be written as
        // 5,6,7.
        Local->Implantacao->setValue(
            QStringLiteral("OrdemServico/FormasPagamentoRestritas"),
            QStringLiteral("%1,%2,%3").arg(restritas_[0]).arg(restritas_[1]).arg(restritas_[2]));
        forma(QStringLiteral("DESATIVADA"), false, false, true);
    }
    // Returns the names in the order of the combo box, so the caller can check sorting as well as
    // presence.
    QStringList nomes(TfrmEditaParcelas& d)
    {
        QStringList n;
        for (int i = 0; i < d.cmbFormaPagamento->count(); ++i)
            n << d.cmbFormaPagamento->itemText(i);
        return n;
    }
    int dinheiro_ = 0, aVista_ = 0;
    // Filled by appending in SetUp. GoogleTest builds a new fixture object for each test, so the
    // list holds just the three ids of the current one.
    QList<int> restritas_;
};

TEST_P(EditaParcelasTest, TheOkChecksDateMinimumCashLimitAndValue)
{
    struct Caso {
        const char* data;
        // A selector and not an id, since the ids are only known once SetUp has created the
        // methods.
        int forma; // 0: DINHEIRO, 1: the cash method
        qint64 centavos;
        QString mensagem; // empty: accepted
    };
    const QString invalida = QStringLiteral("ERRO: A data de vencimento digitada é inválida.");
    const QString minima = QStringLiteral(
        "ERRO: A data de vencimento digitada é Maior que a data Mínima Exigida\r\nData Mínima: 10/05/2024");
    const QString maxima = QStringLiteral("ERRO: A data de vencimento digitada é Maior que a data Máxima Exigida P/ a "
                                          "Forma de Pagamento A Vista\r\nData Máxima: 20/05/2024");
    // Both limits are inclusive. With a minimum of 10/05, the 9th is refused and the 10th passes;
    // the cash method passes on 20/05 and fails on 21/05, a date DINHEIRO accepts. For the value,
    // 150000 cents equals the maximum of 1.500,00 and passes, while 150001 does not.
    const Caso casos[] = {
        {"", 0, 100, invalida},
        {"31/02/2024", 0, 100, invalida},
        {"09/05/2024", 0, 100, minima},
        {"10/05/2024", 0, 100, QString()},
        {"20/05/2024", 1, 100, QString()},
        {"21/05/2024", 1, 100, maxima},
        {"21/05/2024", 0, 100, QString()},
        {"10/06/2024", 0, 0, QStringLiteral("ERRO: O valor deve ser maior que zero.")},
        {"10/06/2024", 0, -5, QStringLiteral("ERRO: O valor deve ser maior que zero.")},
        {"10/06/2024", 0, 150001, QStringLiteral("ERRO: O valor deve ser no máximo 1.500,00")},
        {"10/06/2024", 0, 150000, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.data) + " " + std::to_string(c.centavos));
        // Recorded messages outlive a dialog, and an accepted row expects none, so those of the
        // previous row must be cleared first.
        exq::test::resetDialogs();
        TfrmEditaParcelas d;
        // Limits and method are set before show(), after which the combo box is expected to have
        // that method selected.
        d.dtVencimentoMinimo = QDate(2024, 5, 10);
        d.vlMaximo = exq::Money::fromCents(150000);
        d.idFormaPagamento = c.forma == 0 ? dinheiro_ : aVista_;
        d.show();
        EXPECT_EQ(d.FormaEscolhida()->idFormaPagamento, d.idFormaPagamento);
        // The date goes in as text, which allows an empty entry or 31/02/2024, neither of which a
        // QDate could carry.
        d.EdtVencimento->setTexto(QString::fromLatin1(c.data));
        d.EdtValor->setValor(exq::Money::fromCents(c.centavos));
        d.btnOK->click();
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.Vencimento(), QDate::fromString(QString::fromLatin1(c.data), QStringLiteral("dd/MM/yyyy")));
        } else {
            EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
            // A refused OK must leave the dialog open so that the entry can be corrected.
            EXPECT_TRUE(d.isVisible());
        }
    }
}

TEST_P(EditaParcelasTest, RestrictedMethodsNeedTheRightGrantedAndNotDenied)
{
    {
        TfrmEditaParcelas d;
        d.show();
        const QStringList todas = nomes(d);
        // findData gives -1 when no item carries the id, so 0 or more means offered and below 0
        // means left out.
        for (int restrita : restritas_)
            EXPECT_GE(d.cmbFormaPagamento->findData(restrita), 0) << restrita;
        EXPECT_FALSE(todas.contains(QStringLiteral("DESATIVADA")));
        // std::sort compares QStrings by character code, not by locale. CONVÊNIO and CORTESIA
        // already differ at the third letter, before the accent could matter.
        QStringList ordenadas = todas;
        std::sort(ordenadas.begin(), ordenadas.end());
        EXPECT_EQ(todas, ordenadas);
        // Nothing pre-selected: the first.
        EXPECT_EQ(d.cmbFormaPagamento->currentIndex(), 0);
    }
    // Each dialog lives in its own block, so the next one is built after the change of rights.
    // Ordinary methods such as DINHEIRO must survive the denial.
    exq::test::NegaOperacoes(db(), {TfrmEditaParcelas::kDireitoFormasRestritas});
    {
        TfrmEditaParcelas d;
        d.show();
        for (int restrita : restritas_)
            EXPECT_LT(d.cmbFormaPagamento->findData(restrita), 0) << restrita;
        EXPECT_GE(d.cmbFormaPagamento->findData(dinheiro_), 0);
    }
    // Nothing is denied to this second user here, yet the restricted methods must be missing:
    // lacking the grant is enough. The login changes the current user, so this step comes last.
    exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, exq::test::senhaDoPrimeiroAdministrador());
    {
        TfrmEditaParcelas d;
        d.show();
        for (int restrita : restritas_)
            EXPECT_LT(d.cmbFormaPagamento->findData(restrita), 0) << restrita;
    }
}

TEST_P(EditaParcelasTest, EscAndCancelCloseWithoutChoice)
{
    for (bool esc : {true, false}) {
        TfrmEditaParcelas d;
        d.show();
        if (esc) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The handler is called directly, so the test does not depend on which widget has the
            // keyboard focus.
            d.FormKeyDown(&tecla);
        } else {
            d.btnCancelar->click();
        }
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // A QDialog's result is Rejected even before it is closed, so this check is the one that
        // proves the closing.
        EXPECT_FALSE(d.isVisible());
    }
}

// TEST_P only defines a pattern, and its tests run once the suite is instantiated. A new fixture
// class needs its own line here.
EXQ_INSTANTIATE_DB_TEST(ParcelasTest);
EXQ_INSTANTIATE_DB_TEST(EditaParcelasTest);

} // namespace
