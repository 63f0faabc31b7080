// "Resgate de Promissórias": the redemption's checks, numbering and client pages, its list and
// searches, and its instalments added one at a time through "Edição de Parcelas" and deleted
// from the end, each change in one transaction. From the real first set-up, the server clock
// pinned.
#include "core/frames/QueryLista.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "sales/ResgatesPromissoria.h"
#include "sales/screens/ufrmCadResgatePromissoria.h"
#include "service_orders/Public.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/support/DuasEstacoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <mutex>

using exq::test::dialogs;
using Por = exq::sales::LocalizaResgatePor;

namespace {

// Fixture for the redemption tests. SetUp leaves a client and two payment forms in the database;
// some helpers then write redemptions and instalments straight through the procedures, while
// others drive the screen held in `tela`. Tests compare what the screen lists with what the tables
// hold, so a stale list and a wrong write both show.
class Resgate : public ComponentesTest {
protected:
    // With this clock "today" is 01/03/2025, the due date proposed for a first instalment.
    static inline const QDateTime kAgora{QDate(2025, 3, 1), QTime(10, 30)};

    void SetUp() override
    {
        ComponentesTest::SetUp();
        // The base class may skip the test; the database is then not to be touched, so nothing
        // below may run.
        if (IsSkipped())
            return;
        // Pinned before any row is written or screen opened, so that everything in the test sees
        // the same day.
        db().pinClock(kAgora);
        exq::test::OSRows r(db());
        cliente = r.pessoa(QStringLiteral("Maria da Silva"));
        // The flag decides whether an instalment in that form gets a document number: the card
        // never does, the carnê does. Tests pick one or the other for that reason.
        cartao = forma(QStringLiteral("CARTÃO"), false);
        carne = forma(QStringLiteral("CARNÊ"), true);
    }
    void TearDown() override
    {
        // The screen goes first, while the database it was opened on is still there.
        tela.reset();
        ComponentesTest::TearDown();
    }

    // With an id above zero the column and its placeholder are put into the statement, so the form
    // gets that very key; with 0 both stay out and the database assigns one.
    int forma(const QString& nome, bool documento, int id = 0)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (%1nmFormaPagamento, flGeraNumeroDocumento, "
                                   "flExequorio) VALUES (%2:n, :d, 1) RETURNING idFormaPagamento")
                        .arg(id > 0 ? QStringLiteral("idFormaPagamento, ") : QString(),
                             id > 0 ? QStringLiteral(":id, ") : QString()),
                    {{":id", id}, {":n", nome}, {":d", documento ? 1 : 0}})
            .toInt();
    }
    // A redemption through the insert procedure; its key.
    int resgate(int idPessoa, const QDate& dia = QDate(2025, 2, 20), int idFilial = 0, int idLogradouro = 0)
    {
        // The key and the code go in as null and the procedure fills them. An idFilial of 0 stands
        // for the user's own branch, and an idLogradouro of 0 is sent as null, which makes a
        // redemption without street.
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunResgatePromissoria));
        sp.setParam(QStringLiteral("@idResgate"), QVariant())
            .setParam(QStringLiteral("@cdResgate"), QVariant())
            .setParam(QStringLiteral("@dtResgate"), QDateTime(dia, QTime(0, 0)))
            .setParam(QStringLiteral("@idPessoa"), idPessoa)
            .setParam(QStringLiteral("@idLogradouroReside"), idLogradouro > 0 ? QVariant(idLogradouro) : QVariant())
            .setParam(QStringLiteral("@nnEnderecoReside"), QVariant())
            .setParam(QStringLiteral("@dsComplementoReside"), QVariant())
            .setParam(QStringLiteral("@dsObservacao"), QVariant())
            .setParam(QStringLiteral("@idFilialResgate"), idFilial > 0 ? idFilial : Local->idFilialUsuario)
            .setParam(QStringLiteral("@idUsuarioResgate"), Local->idUsuario);
        sp.ExecProc();
        // A fatal assertion can't be used in a function that returns a value, so a refusal is
        // recorded here with its reason and the test goes on.
        EXPECT_EQ(sp.Retorno(), 1) << exq::db::refusalReason(sp).toStdString();
        return sp.output(QStringLiteral("@idResgate")).toInt();
    }
    QString codigo(int idResgate)
    {
        return db()
            .scalar(QStringLiteral("SELECT cdResgate FROM funResgatePromissoria WHERE idResgate = :r"),
                    {{":r", idResgate}})
            .toString();
    }
    // An instalment stored as the screen stores it.
    int parcela(int idResgate, const QString& referencia, const QDate& vencimento, int idForma,
                std::optional<qint64> documento = std::nullopt, qint64 centavos = 10000)
    {
        // Goes past the dialog and its checks, so the reference, the date and the document number
        // are stored just as the test gives them. The result is the invoice's key, which tests use
        // to pay, block or delete it.
        return exq::sales::InsereParcela(db(), idResgate,
                                         {referencia, vencimento, exq::Money::fromCents(centavos), idForma, documento},
                                         Local->nmLogin);
    }

    TfrmCadResgatePromissoria& abre()
    {
        // A second call builds the new screen before the old one is destroyed. A test that wants
        // no earlier screen alive resets `tela` first.
        tela = std::make_unique<TfrmCadResgatePromissoria>();
        tela->show();
        return *tela;
    }
    // The codes listed, in the list's order.
    QStringList listados()
    {
        QStringList codigos;
        // Walks the rows loaded, which can be fewer than the search found; RecordCount gives the
        // whole count.
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            codigos << tela->QRY->value(i, QStringLiteral("cdResgate")).toString();
        return codigos;
    }
    QStringList busca(Por por, const QString& texto)
    {
        // The values of Por double as positions in the combo box, so the two orders must agree.
        // The field is chosen and its handler run before the text goes in, and the search comes
        // last.
        tela->cmbLocalizaPor->setCurrentIndex(static_cast<int>(por));
        tela->cmbLocalizaPorClick();
        tela->EdtTextoLocaliza->setText(texto);
        tela->BtnLocalizaClick();
        return listados();
    }
    // Puts the list on the redemption and shows its data.
    void posiciona(int idResgate)
    {
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            if (tela->QRY->value(i, QStringLiteral("idResgate")).toInt() == idResgate) {
                // Moving to the row doesn't fill the page by itself here; SetFields copies the
                // current row into the fields and must follow.
                tela->QRY->setRecNo(i);
                tela->SetFields();
                return;
            }
        // FAIL leaves only this helper: the test is marked as failed but carries on with whatever
        // row was current.
        FAIL() << "redemption not listed " << idResgate;
    }
    // Answers the registry opened by `abre` with that row; the key it opened on.
    static std::optional<int> escolheNaConsulta(int chave, const std::function<void()>& abre)
    {
        // Stays empty when no registry opens. A registry that opens on key 0 still gives a value,
        // so a caller's ASSERT_TRUE checks that it opened, not which key it had.
        std::optional<int> aberta;
        // Must be in place before `abre` is called, because the registry is answered as it opens.
        // The key it came with is noted before being replaced; the query is then closed, rebuilt
        // for the new key and opened again, so that OK takes that row.
        AoAbrir<TfrmCad_SP> escolhe([chave, &aberta](TfrmCad_SP* t) {
            aberta = t->ChaveID;
            t->ChaveID = chave;
            t->QRY->Close();
            t->MontaQry(true);
            t->QRY->Open();
            t->btnOKClick();
        });
        abre();
        return escolhe.abriu ? aberta : std::nullopt;
    }
    QStringList coluna(int c)
    {
        QStringList textos;
        for (int i = 0; i < tela->LsvParcelas->topLevelItemCount(); ++i)
            textos << tela->LsvParcelas->topLevelItem(i)->text(c);
        return textos;
    }
    void marca(std::initializer_list<int> linhas)
    {
        // Clears all ticks first, so exactly the given rows end up ticked. Rows count from 0: {2,
        // 3} means references "003" and "004" in a list of four.
        for (int i = 0; i < tela->LsvParcelas->topLevelItemCount(); ++i)
            tela->LsvParcelas->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        for (int i : linhas)
            tela->LsvParcelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    static QString ultimaPergunta()
    {
        QString texto;
        // Keeps the last question even when a message was shown after it, which lastMessage alone
        // would not tell.
        for (const auto& s : dialogs().shown)
            if (s.kind == QLatin1String("question"))
                texto = s.text;
        return texto;
    }
    // The redemption's live instalments' references, by due date.
    QStringList guardadas(int idResgate)
    {
        QStringList refs;
        // Deleted invoices stay in the table with flExcluida set, so they are filtered out here.
        // Ordering by due date matches the screen's list and lets the two be compared directly.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT F.cdReferencia FROM funFaturaResgate FR JOIN cntFatura F ON "
                                        "F.idFatura = FR.idFatura WHERE FR.idResgate = :r AND F.flExcluida = 0 "
                                        "ORDER BY F.dtVencimento"),
                         {{":r", idResgate}});
        while (q.next())
            refs << q.text(QStringLiteral("cdReferencia"));
        return refs;
    }

    // The answer a test wants given in the dialog; amounts are in cents, so the default is 100,00.
    struct Dialogo {
        int forma = 0;
        qint64 centavos = 10000;
        QDate vencimento; // invalid: as proposed
    };
    static Dialogo escolha(int forma, qint64 centavos = 10000, const QDate& vencimento = {})
    {
        Dialogo d;
        d.forma = forma;
        d.centavos = centavos;
        d.vencimento = vencimento;
        return d;
    }
    // "Edição de Parcelas", when it opens, takes the choice and says OK (and Cancel when OK refused
    // it, so that nothing waits); what it was given is kept.
    struct Aberto {
        // Stays false if the dialog never opened, in which case the other fields mean nothing.
        bool abriu = false;
        QDate proposta;
        QDate minimo;
        exq::Money maximo;
    };
    // `antes` runs while the dialog is open, before its answer (another workstation's work).
    std::shared_ptr<Aberto> incluiAoAbrir(const Dialogo& escolha, const std::function<void()>& antes = {})
    {
        // Shared, because the dialog opens only after this function has returned: the handler
        // fills the same object that the caller reads after its click.
        auto aberto = std::make_shared<Aberto>();
        AoAbrirModal<TfrmEditaParcelas>([escolha, aberto, antes](TfrmEditaParcelas* d) {
            if (antes)
                antes();
            aberto->abriu = true;
            // Read before the answer below overwrites the date, so this is what the screen
            // proposed.
            aberto->proposta = d->Vencimento();
            aberto->minimo = d->dtVencimentoMinimo;
            aberto->maximo = d->vlMaximo;
            // The form is looked up by its key. One missing from the list gives index -1, which
            // leaves nothing selected.
            d->cmbFormaPagamento->setCurrentIndex(d->cmbFormaPagamento->findData(escolha.forma));
            if (escolha.vencimento.isValid())
                d->EdtVencimento->setValor(escolha.vencimento);
            d->EdtValor->setValor(exq::Money::fromCents(escolha.centavos));
            d->btnOK->click();
            if (d->isVisible())
                d->btnCancelar->click();
        });
        return aberto;
    }

    // The three keys are written by SetUp and stay 0 until then.
    int cliente = 0;
    int cartao = 0;
    int carne = 0;
    // Null until `abre` is called; the helpers that read or drive the screen rely on it.
    std::unique_ptr<TfrmCadResgatePromissoria> tela;
};

TEST_P(Resgate, ANewRedemptionIsCheckedNumberedListedWithoutStreetAndKeepsItsCodeWhenChanged)
{
    // A branch other than the user's, so that finding it saved proves it came from the combo box
    // and not from the default.
    const int centro = exq::test::OSRows(db()).filial(QStringLiteral("Centro"));
    abre();
    tela->tbtIncluiClick();
    ASSERT_EQ(tela->Op, TOperacao::i);
    EXPECT_TRUE(tela->PgcPessoa->isTabVisible(0));
    EXPECT_TRUE(tela->PgcPessoa->isTabVisible(1));
    EXPECT_EQ(tela->PgcPessoa->currentWidget(), tela->tbsPessoaFisica);
    EXPECT_EQ(exq::lists::CbbChave(tela->CmbFiliais), Local->idFilialUsuario);
    EXPECT_FALSE(tela->pgcDados->isTabVisible(1)) << "\"Parcelas\" waits for the save";

    // The date first, then the client.
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O Campo 'Data do Resgate' é obrigatório!\nVerifique se a data é válida."));
    // setTexto puts in text that is no calendar day. It gets the same refusal as an empty date, so
    // neither reaches the client check.
    tela->EdtDtResgate->setTexto(QStringLiteral("31/02/2025"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O Campo 'Data do Resgate' é obrigatório!\nVerifique se a data é válida."));
    tela->EdtDtResgate->setValor(QDate(2025, 2, 20));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Campo 'Cliente' é obrigatório!"));
    // The refused saves leave the screen inserting, and the count below shows that none of them
    // wrote a row.
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funResgatePromissoria")), 0);

    // Saved without a street: listed, shown again and on its instalments.
    tela->idPessoa = cliente;
    // Setting the key shows nothing by itself; MontaCliente reads the client and fills the name.
    tela->MontaCliente();
    EXPECT_EQ(tela->edtNmCliente->text(), QStringLiteral("Maria da Silva"));
    tela->CmbFiliais->setCurrentIndex(exq::lists::RetornaIndexComboBox(tela->CmbFiliais, centro));
    tela->EdtDsComplementoReside->setText(QStringLiteral("Fundos"));
    tela->EdtObs->setText(QStringLiteral("Três notas de 2024"));
    tela->tbtGravaClick();
    ASSERT_EQ(tela->Op, TOperacao::b) << dialogs().lastMessage().toStdString();
    // No filter is needed, as this is the only redemption in the table.
    exq::db::Query q(db(), QStringLiteral("SELECT idResgate, cdResgate, dtResgate, idFilialResgate, idUsuarioResgate, "
                                          "idLogradouroReside, dsComplementoReside, dsObservacao "
                                          "FROM funResgatePromissoria"));
    ASSERT_TRUE(q.next());
    const int id = static_cast<int>(q.integer(QStringLiteral("idResgate")));
    EXPECT_EQ(tela->ChaveID, id);
    EXPECT_EQ(q.text(QStringLiteral("cdResgate")), QStringLiteral("1"));
    EXPECT_EQ(q.date(QStringLiteral("dtResgate")), QDate(2025, 2, 20));
    EXPECT_EQ(q.integer(QStringLiteral("idFilialResgate")), centro);
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioResgate")), Local->idUsuario);
    EXPECT_TRUE(q.isNull(QStringLiteral("idLogradouroReside")));
    EXPECT_EQ(q.text(QStringLiteral("dsObservacao")), QStringLiteral("Três notas de 2024"));
    // Saving opens the page that was hidden during the insert and moves to it.
    EXPECT_EQ(tela->pgcDados->currentWidget(), tela->tbsParcelas);
    EXPECT_EQ(tela->EdtDsComplementoReside->text(), QStringLiteral("Fundos"));
    // A fresh screen holds nothing typed before, so what it shows next must come from the
    // database.
    tela.reset();
    abre();
    EXPECT_EQ(listados(), QStringList{QStringLiteral("1")});
    posiciona(id);
    EXPECT_EQ(exq::lists::CbbChave(tela->CmbFiliais), centro);
    EXPECT_EQ(tela->EdtDtResgate->Valor().toDate(), QDate(2025, 2, 20));

    // A change keeps the code and the user who registered it.
    tela->tbtAlteraClick();
    ASSERT_EQ(tela->Op, TOperacao::u);
    tela->EdtObs->setText(QStringLiteral("Renegociado"));
    tela->tbtGravaClick();
    ASSERT_EQ(tela->Op, TOperacao::b) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(codigo(id), QStringLiteral("1"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsObservacao FROM funResgatePromissoria")).toString(),
              QStringLiteral("Renegociado"));
    // Still one row, so the change updated the redemption instead of adding another.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funResgatePromissoria")), 1);
    // The next one takes the next code.
    EXPECT_EQ(codigo(resgate(cliente)), QStringLiteral("2"));
}

TEST_P(Resgate, TheClientAndTheStreetComeFromTheirRegistries)
{
    exq::test::OSRows r(db());
    const int outra = r.pessoa(QStringLiteral("Joana Prado"));
    // The false makes this person a company, which has a registry button of its own.
    const int empresa = r.pessoa(QStringLiteral("Funerária Parceira"), false);
    const exq::test::OSRows::Endereco e =
        r.endereco(QStringLiteral("SP"), QStringLiteral("São Paulo"), QStringLiteral("Bela Vista"),
                   QStringLiteral("Avenida Paulista"), QStringLiteral("01310-100"));
    abre();
    tela->tbtIncluiClick();
    tela->EdtDtResgate->setValor(QDate(2025, 2, 20));
    // On an insert with no client yet, only the fact that the registry opened is checked.
    ASSERT_TRUE(escolheNaConsulta(cliente, [this] { tela->btnCliente->click(); }));
    EXPECT_EQ(tela->idPessoa, cliente);
    EXPECT_EQ(tela->edtNmCliente->text(), QStringLiteral("Maria da Silva"));
    // Chosen again while inserting: the registry opens on the client chosen.
    EXPECT_EQ(escolheNaConsulta(outra, [this] { tela->btnCliente->click(); }), cliente);
    EXPECT_EQ(tela->edtNmCliente->text(), QStringLiteral("Joana Prado"));
    // The company takes the place of the person chosen before it: both buttons write the same
    // idPessoa, and the company's key is the one saved below.
    ASSERT_TRUE(escolheNaConsulta(empresa, [this] { tela->BtnPessoaJuridica->click(); }));
    EXPECT_EQ(tela->idPessoa, empresa);
    EXPECT_EQ(tela->EdtPessoaJuridica->text(), QStringLiteral("Funerária Parceira"));
    ASSERT_TRUE(escolheNaConsulta(e.idLogradouro, [this] { tela->BtnLogradouroReside->click(); }));
    EXPECT_EQ(tela->EdtLogradouroReside->text(), QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(tela->edtBairro->text(), QStringLiteral("Bela Vista"));
    EXPECT_EQ(tela->edtCidade->text(), QStringLiteral("São Paulo"));
    EXPECT_EQ(tela->edtEstado->text(), QStringLiteral("SP"));
    EXPECT_EQ(tela->edtCEP->text(), QStringLiteral("01310-100"));
    tela->EdtNnReside->setText(QStringLiteral("1500"));
    tela->tbtGravaClick();
    ASSERT_EQ(tela->Op, TOperacao::b) << dialogs().lastMessage().toStdString();
    exq::db::Query q(db(), QStringLiteral("SELECT idPessoa, idLogradouroReside, nnEnderecoReside "
                                          "FROM funResgatePromissoria"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idPessoa")), empresa);
    EXPECT_EQ(q.integer(QStringLiteral("idLogradouroReside")), e.idLogradouro);
    EXPECT_EQ(q.text(QStringLiteral("nnEnderecoReside")), QStringLiteral("1500"));

    // A new one starts without the client and street of the one shown.
    tela->tbtIncluiClick();
    // Left over, these keys would save the new redemption for the previous client, so they must be
    // cleared along with the fields.
    EXPECT_EQ(tela->idPessoa, 0);
    EXPECT_EQ(tela->idLogradouroReside, 0);
    // The date is given so that the save gets past the first check, and the refusal shows that the
    // client really is missing.
    tela->EdtDtResgate->setValor(QDate(2025, 2, 21));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Campo 'Cliente' é obrigatório!"));
}

TEST_P(Resgate, ACompanyClientShowsOnlyItsPage)
{
    const int empresa = exq::test::OSRows(db()).pessoa(QStringLiteral("Funerária Parceira"), false);
    // Gives the company a legal name and a CNPJ, the two fields only its page shows.
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET nmRazaoSocial = 'Parceira Ltda', cdCNPJ = '11222333000181' "
                             "WHERE idPessoa = :p"),
              {{":p", empresa}});
    const int de = resgate(empresa);
    const int pf = resgate(cliente);
    abre();
    // The company comes first and the person after it, so the second move also proves that a page
    // hidden for one row comes back for the next.
    posiciona(de);
    EXPECT_FALSE(tela->PgcPessoa->isTabVisible(0));
    EXPECT_TRUE(tela->PgcPessoa->isTabVisible(1));
    EXPECT_EQ(tela->EdtPessoaJuridica->text(), QStringLiteral("Funerária Parceira"));
    EXPECT_EQ(tela->EdtRazaoSocial->text(), QStringLiteral("Parceira Ltda"));
    EXPECT_EQ(tela->EdtCNPJ->text(), QStringLiteral("11222333000181"));
    posiciona(pf);
    EXPECT_TRUE(tela->PgcPessoa->isTabVisible(0));
    EXPECT_FALSE(tela->PgcPessoa->isTabVisible(1));
    EXPECT_EQ(tela->edtNmCliente->text(), QStringLiteral("Maria da Silva"));
}

TEST_P(Resgate, TheProposalOfTheNextInstalment)
{
    // Builds rows holding just a reference and a due date, the rest at their defaults.
    const auto linhas = [](std::initializer_list<std::pair<const char*, QDate>> rows) {
        std::vector<exq::sales::LinhaParcelaResgate> l;
        for (const auto& [ref, venc] : rows) {
            exq::sales::LinhaParcelaResgate x;
            x.cdReferencia = QString::fromLatin1(ref);
            x.dtVencimento = venc;
            l.push_back(x);
        }
        return l;
    };
    const QDate hoje(2025, 3, 1);
    // Reference and date are worked out separately. With "002" due on 10/01 and "001" on 10/04,
    // the reference follows the highest, giving "003", while the date is one month after the last
    // row's, 10/05. A month after 31/01 is cut to 28/02.
    const struct {
        const char* caso;
        std::vector<exq::sales::LinhaParcelaResgate> linhas;
        const char* referencia;
        QDate vencimento;
    } casos[] = {
        {"empty", {}, "001", hoje},
        {"after one", linhas({{"001", QDate(2025, 1, 31)}}), "002", QDate(2025, 2, 28)},
        {"the last row's date, the highest reference",
         linhas({{"002", QDate(2025, 1, 10)}, {"001", QDate(2025, 4, 10)}}), "003", QDate(2025, 5, 10)},
        {"across 099", linhas({{"098", QDate(2025, 1, 10)}, {"099", QDate(2025, 2, 10)}}), "100", QDate(2025, 3, 10)},
        {"after 100", linhas({{"100", QDate(2025, 1, 10)}}), "101", QDate(2025, 2, 10)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const exq::sales::PropostaDeParcela p = exq::sales::ProximaParcela(c.linhas, hoje);
        EXPECT_EQ(p.cdReferencia, QString::fromLatin1(c.referencia));
        EXPECT_EQ(p.dtVencimento, c.vencimento);
    }
}

TEST_P(Resgate, DocumentNumbersFollowTheCodeAndPass32Bits)
{
    const int id = resgate(cliente);
    // The number is the code times 1000 plus a sequence: code 1 gives 1001 for the first.
    EXPECT_EQ(exq::sales::ProximoDocumentoDoResgate(db(), id), codigo(id).toLongLong() * 1000 + 1);
    parcela(id, QStringLiteral("001"), QDate(2025, 3, 1), carne, codigo(id).toLongLong() * 1000 + 1);
    parcela(id, QStringLiteral("002"), QDate(2025, 4, 1), cartao);
    // The second instalment has no document, so it uses up no number: the next is 1002, not 1003.
    EXPECT_EQ(exq::sales::ProximoDocumentoDoResgate(db(), id), codigo(id).toLongLong() * 1000 + 2);

    // A code past the millions gives numbers past 32 bits, stored whole.
    db().exec(QStringLiteral("UPDATE funResgateNumeracao SET nnUltimo = 4999999"));
    // The numbering was just set to 4999999, so this redemption takes 5000000 without millions of
    // rows being written.
    const int grande = resgate(cliente);
    EXPECT_EQ(codigo(grande), QStringLiteral("5000000"));
    const qint64 doc = exq::sales::ProximoDocumentoDoResgate(db(), grande);
    // Beyond 4294967295, so even an unsigned 32-bit column or variable would cut it.
    EXPECT_EQ(doc, Q_INT64_C(5000000001));
    parcela(grande, QStringLiteral("001"), QDate(2025, 3, 1), carne, doc);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT nnDocumento FROM funFaturaResgate WHERE idResgate = :r"), {{":r", grande}})
            .toLongLong(),
        Q_INT64_C(5000000001));
}

TEST_P(Resgate, IncluirParcelaAddsTheNextInstalmentThroughTheDialog)
{
    // The cash form is recognised by its key, so it has to be inserted with exactly that one.
    const int aVista = forma(QStringLiteral("A VISTA"), false, exq::service_orders::FormaPagamentoAVista());
    const int id = resgate(cliente, QDate(2025, 2, 20));
    const QString cd = codigo(id);
    abre();
    posiciona(id);
    EXPECT_TRUE(tela->LsvParcelas->topLevelItemCount() == 0);

    // The steps build on one another, each starting from the list the previous one left. Proposed
    // dates go 01/03, 01/04, 01/05 and 01/06. The last step answers with 20/02 instead, so "004"
    // sorts to the top although its reference is the highest. A blank document is shown as one
    // space.
    const struct {
        const char* caso;
        Dialogo escolha;
        QDate proposta;
        QStringList referencias;
        const char* nova;
        QString documento; // of the new line
    } passos[] = {
        {"the first, due today", escolha(cartao, 12345), QDate(2025, 3, 1), {"001"}, "001", " "},
        {"a month after the last, numbered from the code",
         escolha(carne),
         QDate(2025, 4, 1),
         {"001", "002"},
         "002",
         cd + "001"},
        {"numbered after the highest", escolha(carne), QDate(2025, 5, 1), {"001", "002", "003"}, "003", cd + "002"},
        {"the cash form on the redemption's date",
         escolha(aVista, 10000, QDate(2025, 2, 20)),
         QDate(2025, 6, 1),
         {"004", "001", "002", "003"},
         "004",
         " "},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.caso);
        // Cleared at each step, so the check for no messages speaks of this step alone.
        exq::test::resetDialogs();
        // Arranged before the click, as the dialog is answered while the click is still running.
        const auto aberto = incluiAoAbrir(p.escolha);
        tela->BtnIncluirParcela->click();
        ASSERT_TRUE(aberto->abriu);
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        EXPECT_EQ(aberto->proposta, p.proposta);
        EXPECT_EQ(aberto->minimo, QDate(2025, 2, 20));
        // The ceiling is 999.999,00, written here in cents.
        EXPECT_EQ(aberto->maximo, exq::Money::fromCents(99999900));
        ASSERT_EQ(coluna(0), p.referencias);
        // Looked up by reference, because a new line isn't necessarily the last one in the list.
        EXPECT_EQ(coluna(4)[coluna(0).indexOf(QLatin1String(p.nova))], p.documento);
    }
    // In due date order the cash instalment leads and the 123,45 of the first step comes second.
    EXPECT_EQ(coluna(2), (QStringList{"100,00", "123,45", "100,00", "100,00"}));
    // Each an invoice of the redemptions' type, outside any plan and contract.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntFatura F JOIN funFaturaResgate FR ON FR.idFatura = "
                                   "F.idFatura WHERE F.idTipoFatura = 16 AND F.flPlano = 0 AND F.idContrato IS NULL")),
              4);
    // A settled line shows when, how much and who.
    db().exec(
        QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = 12000, idPessoaBaixa = :u WHERE idFatura = :f"),
        {{":d", kAgora}, {":u", Local->idUsuario}, {":f", tela->Linhas()[1].idFatura}});
    // The payment was written straight to the table, so the list has to be read again. Row 1 is
    // "001", since "004" is above it; it was paid 120,00 against its 123,45, which shows that
    // column 6 is the amount paid and not the invoice's.
    tela->MontaParcelas();
    EXPECT_EQ(coluna(5), (QStringList{" ", "01/03/2025", " ", " "}));
    EXPECT_EQ(coluna(6), (QStringList{" ", "120,00", " ", " "}));
    EXPECT_EQ(coluna(7)[1], Local->nmLogin);
    EXPECT_EQ(coluna(8)[1], Local->Nome);
    // No boleto is made.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado")), 0);

    // Without the right.
    Local->Negacoes.insert(TfrmCadResgatePromissoria::kDireitoIncluiParcela);
    // No dialog is arranged this time: the refusal comes before one would open, and the four
    // instalments stay as they were.
    tela->BtnIncluirParcela->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Usuário sem permissão para incluir parcelas."));
    EXPECT_EQ(guardadas(id).size(), 4);
}

TEST_P(Resgate, AnInstalmentWhoseLinkIsRefusedLeavesNoInvoice)
{
    const int id = resgate(cliente);
    abre();
    // The screen must be on the redemption before it is deleted, as it could not be found in the
    // list afterwards.
    posiciona(id);
    // The redemption goes behind the screen's back.
    db().exec(QStringLiteral("DELETE FROM funResgatePromissoria WHERE idResgate = :r"), {{":r", id}});
    const qint64 antes = conta(QStringLiteral("SELECT COUNT(*) FROM cntFatura"));
    incluiAoAbrir(escolha(cartao));
    tela->BtnIncluirParcela->click();
    // Only the fixed opening is compared, since the rest of the message is not this test's
    // concern.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao lançar a parcela 001.\n\n")))
        << dialogs().lastMessage().toStdString();
    // The same count as before means that the invoice and its link stand or fall together: with
    // the link refused, the invoice is undone too.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntFatura")), antes);
}

TEST_P(Resgate, ExcluirParcelaTakesTheTickedBlockFromTheEnd)
{
    // Rows count from 0 in both lists. The ticked ones must form an unbroken block that ends at
    // the last row: {2, 3} passes, {1, 3} has a gap and {1, 2} stops short. Payment matters only
    // for ticked rows, so a paid row 1 doesn't stop {2, 3}, while a paid row 2 does.
    const struct {
        const char* caso;
        std::initializer_list<int> pagas;
        std::initializer_list<int> marcadas;
        const char* mensagem; // nullptr: deleted after the question
        QStringList ficam;
    } casos[] = {
        {"the last two", {}, {2, 3}, nullptr, {"001", "002"}},
        {"a gap",
         {},
         {1, 3},
         "Erro: As parcelas foram marcadas de forma incorreta!\nA exclusão deve ser feita começando da última, sem "
         "saltar nenhuma parcela.",
         {"001", "002", "003", "004"}},
        {"only the last", {}, {3}, nullptr, {"001", "002", "003"}},
        {"not up to the last",
         {},
         {1, 2},
         "Erro: As parcelas foram marcadas de forma incorreta!\nA exclusão deve ser feita começando da última, sem "
         "saltar nenhuma parcela.",
         {"001", "002", "003", "004"}},
        {"a paid one ticked",
         {2},
         {2, 3},
         "Erro: Não é possível efetuar a exclusão porque há parcelas pagas marcadas. Não é permitido excluir "
         "parcelas pagas.",
         {"001", "002", "003", "004"}},
        {"unpaid after an untouched paid one", {1}, {2, 3}, nullptr, {"001", "002"}},
        {"none", {}, {}, "Erro: Nenhuma parcela foi marcada para exclusão.", {"001", "002", "003", "004"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exq::test::resetDialogs();
        // Each case gets a redemption of its own, and those of earlier cases stay listed, which is
        // why the screen is placed by key.
        const int id = resgate(cliente);
        QList<int> faturas;
        // Due dates run from 10/03 to 10/06 in step with the references, so row i of the list is
        // instalment i + 1 and also faturas[i].
        for (int i = 0; i < 4; ++i)
            faturas << parcela(id, QStringLiteral("00%1").arg(i + 1), QDate(2025, 3 + i, 10), cartao);
        for (int i : c.pagas)
            db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
                      {{":d", kAgora}, {":f", faturas[i]}});
        abre();
        posiciona(id);
        ASSERT_EQ(tela->LsvParcelas->topLevelItemCount(), 4);
        marca(c.marcadas);
        // An answer is queued only where the question is expected; the other cases are refused
        // before it is asked.
        if (!c.mensagem)
            dialogs().answers.enqueue(mrYes);
        tela->BtnExcluirParcela->click();
        if (c.mensagem)
            EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(c.mensagem));
        else
            EXPECT_EQ(ultimaPergunta(), QStringLiteral("Deseja realmente excluir as parcelas marcadas?"));
        // The stored instalments and the screen's list are both compared, so a deletion that isn't
        // shown, or is shown but not done, fails.
        EXPECT_EQ(guardadas(id), c.ficam);
        EXPECT_EQ(coluna(0), c.ficam);
    }
}

TEST_P(Resgate, AFailingInvoiceDeletionLeavesEveryTickedInstalment)
{
    const int id = resgate(cliente);
    QList<int> faturas;
    for (int i = 0; i < 4; ++i)
        faturas << parcela(id, QStringLiteral("00%1").arg(i + 1), QDate(2025, 3 + i, 10), cartao);
    // The invoice procedure fails on the third, after the fourth went.
    if (engine() == exq::db::Engine::Postgres) {
        // Postgres needs a function for its trigger, while SQLite raises the error in the
        // trigger's own body. On both, the WHEN clause limits it to the third invoice, so the
        // update that deletes the fourth goes through first. It fires on UPDATE because deleting
        // an invoice only marks it.
        db().exec(QStringLiteral("CREATE FUNCTION fnFalhaFatura() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "RAISE EXCEPTION 'falha da fatura'; END $$"));
        db().exec(QStringLiteral("CREATE TRIGGER trFalhaFatura BEFORE UPDATE ON cntFatura FOR EACH ROW "
                                 "WHEN (OLD.idFatura = %1) EXECUTE FUNCTION fnFalhaFatura()")
                      .arg(faturas[2]));
    } else {
        db().exec(QStringLiteral("CREATE TRIGGER trFalhaFatura BEFORE UPDATE ON cntFatura WHEN OLD.idFatura = %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'falha da fatura'); END")
                      .arg(faturas[2]));
    }
    abre();
    posiciona(id);
    marca({2, 3});
    dialogs().answers.enqueue(mrYes);
    tela->BtnExcluirParcela->click();
    // The failure is reported after the user has said yes, so here a message follows the question.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao excluir a parcela. \n\n")))
        << dialogs().lastMessage().toStdString();
    // "004" is still here although its own deletion had succeeded: the failure on "003" undid the
    // whole block.
    EXPECT_EQ(guardadas(id), (QStringList{"001", "002", "003", "004"}));
    EXPECT_EQ(coluna(0), (QStringList{"001", "002", "003", "004"}));
    // The links are counted apart, since they are rows of their own and could be lost while the
    // invoices stayed.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funFaturaResgate WHERE idResgate = :r"), {{":r", id}}), 4);
}

TEST_P(Resgate, ARedemptionWithLiveInstalmentsIsNotDeleted)
{
    const int id = resgate(cliente);
    const int fatura = parcela(id, QStringLiteral("001"), QDate(2025, 3, 10), cartao);
    // Calls the procedure directly, to show that it refuses by itself even when no screen has
    // checked first.
    const auto exclui = [&] {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPDfunResgatePromissoria));
        sp.setParam(QStringLiteral("@idResgate"), id);
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(exclui(), -1);
    // The screen says why before it asks.
    abre();
    posiciona(id);
    // No answer is queued, as the screen must stop with its message before asking anything.
    tela->tbtExcluiClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O resgate possui parcelas lançadas: exclua-as antes."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funResgatePromissoria")), 1);

    // Deleted without going through the screen, so the next attempt succeeds only if the check
    // looks at the instalments stored now and not at those shown earlier.
    exq::sales::ExcluiParcelas(db(), id, {fatura}, Local->nmLogin);
    dialogs().answers.enqueue(mrYes);
    tela->tbtExcluiClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funResgatePromissoria")), 0);
    EXPECT_TRUE(listados().isEmpty());
    // The link to the deleted invoice went with it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funFaturaResgate")), 0);
}

TEST_P(Resgate, EachSearchFindsItsRedemptionsAndRefusesAnInvalidDate)
{
    exq::test::OSRows r(db());
    // The accent and the apostrophe in this name serve the searches below, with and without the
    // accent.
    const int jose = r.pessoa(QStringLiteral("José D'Ávila"));
    const int ana = r.pessoa(QStringLiteral("Ana Souza"));
    const int anaLu = r.pessoa(QStringLiteral("Analu Prado"));
    const int empresa = r.pessoa(QStringLiteral("Floricultura Ipê"), false);
    const int centro = r.filial(QStringLiteral("Centro Sul"));
    const int norte = r.filial(QStringLiteral("Norte"));
    const int semRua = resgate(jose, QDate(2024, 3, 5), centro);
    const int r2 = resgate(ana, QDate(2024, 3, 5), norte);
    const int r3 = resgate(anaLu, QDate(2024, 3, 6), norte);
    const int r4 = resgate(empresa, QDate(2024, 3, 4), centro);
    // Moved to the last millisecond of the day while semRua stays at midnight, so a search for
    // 05/03/2024 must cover the day from end to end. It also puts r2 ahead of semRua in the
    // newest-first order.
    db().exec(QStringLiteral("UPDATE funResgatePromissoria SET dtResgate = :d WHERE idResgate = :r"),
              {{":d", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999))}, {":r", r2}});
    const QString c1 = codigo(semRua), c2 = codigo(r2), c3 = codigo(r3), c4 = codigo(r4);

    abre();
    // Browsing: newest first, a redemption without street among them.
    EXPECT_EQ(listados(), (QStringList{c3, c2, c1, c4}));

    // Names match from their beginning, ignoring case and accents: "ana" finds Ana Souza and Analu
    // Prado, "ana s" only the first, and "souza" or "sul" nothing, because they come later in the
    // name. Expected codes are in list order, newest first. Quotes in the text are searched for
    // like other characters.
    const struct {
        Por por;
        const char* texto;
        QStringList esperados;
    } casos[] = {
        {Por::Cliente, "jose d'avila", {c1}},
        {Por::Cliente, "JOSÉ D'Á", {c1}},
        {Por::Cliente, "ana", {c3, c2}},
        {Por::Cliente, "ana s", {c2}},
        {Por::Cliente, "souza", {}},
        {Por::Cliente, "florícultura ipe", {c4}},
        {Por::Cliente, "' OR 1=1 --", {}},
        {Por::Filial, "norte", {c3, c2}},
        {Por::Filial, "sul", {}},
        {Por::Filial, "centro", {c1, c4}},
        {Por::Data, "05/03/2024", {c2, c1}},
        {Por::Data, "04/03/2024", {c4}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(busca(c.por, QString::fromUtf8(c.texto)), c.esperados) << static_cast<int>(c.por) << " " << c.texto;
    // The code as typed.
    EXPECT_EQ(busca(Por::Codigo, QStringLiteral(" %1 ").arg(c2)), QStringList{c2});
    // The typed quotes are part of the code looked for, and no redemption has such a code.
    EXPECT_TRUE(busca(Por::Codigo, QStringLiteral("%1' OR '1'='1").arg(c2)).isEmpty());

    // A day that is not one runs no query.
    const QStringList antes = listados();
    exq::test::resetDialogs();
    tela->cmbLocalizaPor->setCurrentIndex(static_cast<int>(Por::Data));
    tela->cmbLocalizaPorClick();
    tela->EdtTextoLocaliza->setText(QStringLiteral("31/02/2024"));
    tela->BtnLocalizaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe uma data válida."));
    EXPECT_EQ(listados(), antes);

    // The one without street is found and reopened from the list.
    EXPECT_EQ(busca(Por::Cliente, QStringLiteral("jos")), QStringList{c1});
    // A missing street must not drop the redemption from the search or stop its page from being
    // filled; the street field just stays empty.
    posiciona(semRua);
    EXPECT_EQ(tela->edtNmCliente->text(), QStringLiteral("José D'Ávila"));
    EXPECT_TRUE(tela->EdtLogradouroReside->text().isEmpty());
}

TEST_P(Resgate, TheListShowsTheLatestHundredAndASearchTheNewestThousandWithTheWholeCount)
{
    // A client of its own, so that the search by its name counts these rows and no others.
    const int frequente = exq::test::OSRows(db()).pessoa(QStringLiteral("Cliente Frequente"));
    // 1,005 redemptions written straight on one day: the newest is the one written last.
    db().exec(
        QStringLiteral("INSERT INTO funResgatePromissoria (cdResgate, dtResgate, idPessoa, idFilialResgate) "
                       "SELECT CAST(100000 + N.n AS VARCHAR(50)), :base, :p, :f FROM (%1) N ORDER BY N.n")
            .arg(engine() == exq::db::Engine::Postgres
                     ? QStringLiteral("SELECT generate_series(1, 1005) AS n")
                     : QStringLiteral("WITH RECURSIVE S(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM S "
                                      "WHERE n < 1005) SELECT n FROM S")),
        {{":base", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {":p", frequente}, {":f", Local->idFilialUsuario}});
    abre();
    // Without a search only the latest ones are loaded, however many the table holds.
    EXPECT_EQ(tela->QRY->rowCount(), exq::sales::kResgatesDaLista);
    // Codes run from 100001 to 101005 and all share one date, so the date can't decide the order;
    // the row written last has to come first.
    EXPECT_EQ(listados().first(), QStringLiteral("101005"));
    busca(Por::Cliente, QStringLiteral("cliente freq"));
    EXPECT_EQ(tela->QRY->rowCount(), TQueryLista::LimiteMaximo);
    // Differs from rowCount on purpose: the rows loaded stop at the limit, while this tells how
    // many the search really found.
    EXPECT_EQ(tela->QRY->RecordCount(), 1005);
    EXPECT_EQ(listados().first(), QStringLiteral("101005"));
}

// Two workstations on one redemption, each on a connection of its own (SQLite kept on disk, so
// that both open it).
class ResgateDuasEstacoes : public Resgate {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // "Incluir Parcela" of the numbering form from the list as `conexao` reads it now.
    static exq::sales::ParcelaIncluidaNoResgate inclui(exq::db::Connection& conexao, int idResgate, int idForma,
                                                       const QString& nmLogin)
    {
        // The proposal is worked out from the list as read at this moment. If the other
        // workstation includes an instalment between this reading and the call below, the proposal
        // is out of date and the call throws ParcelaRecusada.
        const exq::sales::PropostaDeParcela proposta =
            exq::sales::ProximaParcela(exq::sales::LeParcelasDoResgate(conexao, idResgate), QDate(2025, 3, 1));
        // The document number is left empty: it is assigned during the inclusion, not proposed
        // beforehand, so that two workstations can't arrive with the same one.
        return exq::sales::IncluiParcelaNoResgate(
            conexao, idResgate,
            {proposta.cdReferencia, proposta.dtVencimento, exq::Money::fromCents(10000), idForma, {}}, true, nmLogin);
    }
    // The redemption's document numbers, in order.
    QList<qint64> documentos(int idResgate)
    {
        QList<qint64> numeros;
        // Reads the link table alone, so a link left behind by a refused inclusion would show up
        // here.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT nnDocumento FROM funFaturaResgate WHERE idResgate = :r "
                                        "ORDER BY nnDocumento"),
                         {{":r", idResgate}});
        while (q.next())
            numeros << q.integer(QStringLiteral("nnDocumento"));
        return numeros;
    }
};

TEST_P(ResgateDuasEstacoes, AnInstalmentIncludedMeanwhileElsewhereRefusesTheDialogsAndTheListIsReadAgain)
{
    const int id = resgate(cliente);
    const qint64 cd = codigo(id).toLongLong();
    abre();
    posiciona(id);
    exq::db::Connection outra(QStringLiteral("outra_estacao"));
    // A second connection to the same database, so its work reaches the screen only through the
    // tables.
    outra.open(testDatabase().settings());
    // As a workstation starts: on SQLite its connection makes its own views (the list reads one).
    exq::db::checkSchema(outra);
    // While this workstation's dialog is open, the other includes the redemption's first instalment.
    const auto aberto =
        incluiAoAbrir(escolha(carne, 25000), [&] { inclui(outra, id, carne, QStringLiteral("outro")); });
    // The other workstation's inclusion runs inside this click, after the dialog got its proposal
    // and before OK. By then "001" is taken, so the answer rests on an old list.
    tela->BtnIncluirParcela->click();
    ASSERT_TRUE(aberto->abriu);
    // Exactly one message: the refusal is not followed by a second error or a question.
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().lastMessage(), exq::sales::kMsgParcelaAlterada);
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(coluna(0), QStringList{"001"});
    EXPECT_EQ(coluna(2), QStringList{"100,00"}) << "the other's, and nothing of this one's";
    // The refused attempt left no document number behind, so the only one is the other
    // workstation's.
    EXPECT_EQ(documentos(id), QList<qint64>{cd * 1000 + 1});

    // From the list read again, the next one goes in after it.
    exq::test::resetDialogs();
    incluiAoAbrir(escolha(carne, 25000));
    tela->BtnIncluirParcela->click();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(coluna(0), (QStringList{"001", "002"}));
    EXPECT_EQ(coluna(2), (QStringList{"100,00", "250,00"}));
    // The number after the refusal follows directly, with no gap.
    EXPECT_EQ(documentos(id), (QList<qint64>{cd * 1000 + 1, cd * 1000 + 2}));
}

// Each workstation includes five instalments from the list as it reads it, reading it again after
// a refusal: however the two interleave, no reference or document number is given twice.
TEST_P(ResgateDuasEstacoes, InclusionsFromTwoWorkstationsNeverRepeatAReferenceOrADocument)
{
    const int id = resgate(cliente);
    const qint64 cd = codigo(id).toLongLong();
    // Copied before the workstations start, so the code they run together uses plain local values
    // and not the fixture's members or Local.
    const int forma = carne;
    const QString nmLogin = Local->nmLogin;
    // Guards inesperadas, the one list that both workstations may add to.
    std::mutex mutex;
    QStringList inesperadas;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
            // As a workstation starts: on SQLite its connection makes its own views.
            exq::db::checkSchema(conn);
            int incluidas = 0;
            // `vez` counts attempts, successful or refused, and only a success moves `incluidas`.
            // Five inclusions must fit in 100 attempts; past that the workstation gives up with an
            // error, so a refusal that never ends can't hang the test.
            for (int vez = 0; incluidas < 5; ++vez) {
                if (vez == 100)
                    throw std::runtime_error("a workstation could not include its instalments");
                try {
                    inclui(conn, id, forma, nmLogin);
                    ++incluidas;
                } catch (const exq::sales::ParcelaRecusada& e) {
                    // Being overtaken is the expected refusal: the loop goes round and `inclui`
                    // reads the list again. Another reason is noted for the check at the end, and
                    // the loop still goes on.
                    if (e.text() != exq::sales::kMsgParcelaAlterada) {
                        std::lock_guard lock(mutex);
                        inesperadas << e.text();
                    }
                }
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_TRUE(inesperadas.isEmpty()) << inesperadas.join(u'\n').toStdString();
    QStringList referencias = guardadas(id);
    // Three digits padded with zeros sort as text in number order, so "010" comes after "009".
    std::sort(referencias.begin(), referencias.end());
    QStringList esperadas;
    QList<qint64> numeros;
    // Two workstations with five instalments each give 1 to 10.
    for (int k = 1; k <= 10; ++k) {
        esperadas << QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        numeros << cd * 1000 + k;
    }
    EXPECT_EQ(referencias, esperadas);
    // Comparing the whole sequence rules out gaps as well as repeated numbers: a refused attempt
    // must not use one up.
    EXPECT_EQ(documentos(id), numeros);
}

// Parameterised tests run only for a fixture that is instantiated, and the derived fixture doesn't
// take over its base's instantiation, so each has its own line.
EXQ_INSTANTIATE_DB_TEST(Resgate);
EXQ_INSTANTIATE_DB_TEST(ResgateDuasEstacoes);

} // namespace
