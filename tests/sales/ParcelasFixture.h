/*
 * Prepares a database in which a sale can be split into instalments, and gives tests the means to
 * vary it and read the outcome back. SetUp inserts rows in order of dependency and leaves their
 * keys in the members, with idVenda last because it needs the client and the address. Tests then
 * change the branch's bank, add sales or set up a bank account before they run the code under
 * test. guardadas and movimentos read the stored result as plain lists to compare. The signed-in
 * user and branch come from Local, which the base SetUp must have filled first.
 */
#pragma once

// A sale ready for its instalments, from the real first set-up: a client with a valid CPF and an
// address, two components, the payment forms, the beneficiaries of the boleto banks, the user's
// and the session's branch at Bradesco, and the server clock pinned.
#include "bank_collection/Public.h"
#include "platform/db/Query.h"
#include "sales/ParcelasVenda.h"
#include "tests/bank_collection/BoletoFixture.h"
#include "tests/sales/VendaFixture.h"

class ParcelasTest : public VendaTest {
protected:
    // Bank keys as stored in idBanco. The accounts inserted by contaDaFilial use 7, the value of
    // kCemiterio.
    static constexpr int kBradesco = 2;
    static constexpr int kItau = 3;
    static constexpr int kCemiterio = 7;
    static inline const QDateTime kAgora{QDate(2025, 3, 1), QTime(10, 30)};

    void SetUp() override
    {
        VendaTest::SetUp();
        // The base may have skipped the test; going on would use a database that is not there.
        if (IsSkipped())
            return;
        db().pinClock(kAgora);
        exq::test::semeiaBeneficiarios(db());
        exq::test::semeiaCemiterioVenda(db());
        exq::test::OSRows r = linhas();
        endereco = r.endereco(QStringLiteral("SP"), QStringLiteral("São Paulo"), QStringLiteral("Bela Vista"),
                              QStringLiteral("Avenida Paulista"), QStringLiteral("01310-100"));
        cliente = r.pessoa(QStringLiteral("Maria da Silva"));
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725' WHERE idPessoa = :p"),
                  {{":p", cliente}});
        // The two forms differ in whether they generate a document number: the boleto does and the
        // card does not.
        boleto = forma(QStringLiteral("BOLETO BANCÁRIO"), true);
        cartao = forma(QStringLiteral("CARTÃO"), false);
        // Looked up and not inserted, as the form is expected to be there already. If it were
        // missing, the key would be 0.
        especie = db().scalar(QStringLiteral("SELECT idFormaPagamento FROM tbgFormaPagamento "
                                             "WHERE nmFormaPagamento = 'ESPÉCIE'"))
                      .toInt();
        // Must come after the beneficiaries are seeded, and gives the session's own branch a bank
        // so that the default sale has one.
        bancoDaFilial(Local->idFilialUsuario, kBradesco);
        idVenda = vendaCom(Local->idFilialUsuario, 100000);
    }

    int forma(const QString& nome, bool documento)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flGeraNumeroDocumento, "
                                   "flExequorio) VALUES (:n, :d, 1) RETURNING idFormaPagamento"),
                    {{":n", nome}, {":d", documento ? 1 : 0}})
            .toInt();
    }
    // Takes a variant so that a test can pass a null one and leave the branch with no bank.
    void bancoDaFilial(int idFilial, const QVariant& banco)
    {
        db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = :b WHERE idFilial = :f"),
                  {{":b", banco}, {":f", idFilial}});
    }
    // A sale of the client at that branch, worth `centavos` in one line.
    qint64 vendaCom(int idFilial, qint64 centavos)
    {
        // Dated nine days before the pinned clock, so the day of the sale and the current day can
        // be told apart in what is stored.
        const qint64 id = venda(cliente, QDateTime(QDate(2025, 2, 20), QTime(9, 0)), 0, idFilial);
        // The house number is stored with spaces around it, so text built from it shows whether
        // they were trimmed.
        db().exec(QStringLiteral("UPDATE funVenda SET idLogradouroReside = :l, nnEnderecoReside = ' 45 ' "
                                 "WHERE idVenda = :v"),
                  {{":l", endereco.idLogradouro}, {":v", id}});
        // The sale's key goes into the component's name, which gives each sale a component with a
        // name of its own. Quantity 1 makes the line's value equal to the sale's.
        linhaVenda(id, componente(QStringLiteral("Urna %1").arg(id), centavos), 1, centavos);
        return id;
    }
    // An approved bank account of the cemetery set for the sales of a branch.
    int contaDaFilial(int idFilial, int tipoFatura = exq::sales::kTipoFaturaVenda, bool homologada = true)
    {
        // The rows form a chain: document kind, its bank entry, then the account that points to
        // that entry. Each needs the key of the one before, so the order cannot change.
        const int especieDoc =
            db().scalar(QStringLiteral("INSERT INTO finEspecieDoc (sgEspecie, cdEspecie) VALUES ('DS', 4) "
                                       "RETURNING idEspecieDoc"))
                .toInt();
        const int bancoEspecie = db().scalar(QStringLiteral("INSERT INTO finEspecieDocBanco (idEspecieDoc) VALUES "
                                                            "(:e) RETURNING idBancoEspecie"),
                                             {{":e", especieDoc}})
                                     .toInt();
        // homologada set to false gives an account that is not approved, for tests that need one
        // to be passed over.
        const int conta =
            db().scalar(QStringLiteral("INSERT INTO finContaBancaria (idBanco, flHomologada, idBancoEspecie, "
                                       "nmLocalPag, nmCedente, cdCNPJ, cdAgencia, cdConta, nmEnderecoCedente, "
                                       "cdAceite, cdCedente, flGeraPix) VALUES (7, :h, :e, 'Em qualquer banco', "
                                       "'Conta Funerária', '11222333000181', '0987-6', '13000999-1', 'Rua Um, 2', "
                                       "'S', '1234567', 0) RETURNING idContaBancaria"),
                        {{":h", homologada ? 1 : 0}, {":e", bancoEspecie}})
                .toInt();
        // The account is tied to an invoice type here and to a branch below, in two separate
        // tables. Another tipoFatura yields an account of the same branch for a different type.
        db().exec(QStringLiteral("INSERT INTO finContaBancariaTipoFatura (idContaBancaria, idTipoFatura) "
                                 "VALUES (:c, :t)"),
                  {{":c", conta}, {":t", tipoFatura}});
        db().exec(QStringLiteral("INSERT INTO finContaBancariaFilial (idContaBancaria, idFilial) VALUES (:c, :f)"),
                  {{":c", conta}, {":f", idFilial}});
        return conta;
    }

    // Built from Local at each call, so after a change of user it describes the new one.
    exq::sales::AutorDaParcela autor() const { return {Local->idUsuario, Local->nmLogin, Local->idFilialUsuario}; }

    // The sale's instalments as stored: reference, value, form, document, boleto's bank.
    struct Guardada {
        QString cdReferencia;
        QDate dtVencimento;
        // In cents, so it compares exactly with the integers the tests write.
        qint64 vlFatura = 0;
        int idFormaPagamento = 0;
        qint64 nnDocumento = 0;
        int idTipoFatura = 0;
        int idBancoBoleto = 0;
        // Compares all fields, which lets a test match a whole list with one check. A field added
        // to the struct joins the comparison and must be filled in guardadas as well.
        bool operator==(const Guardada&) const = default;
    };
    QList<Guardada> guardadas(qint64 venda)
    {
        // Deleted invoices are left out. The LEFT JOIN keeps instalments that have no boleto, such
        // as those paid by card. References sort as text, so "10/12" would come before "2/12".
        QList<Guardada> out;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT F.cdReferencia, F.dtVencimento, F.vlFatura, FV.idFormaPagamento, "
                                        "FV.nnDocumento, F.idTipoFatura, UB.idBancoBoleto FROM funFaturaVenda FV "
                                        "JOIN cntFatura F ON F.idFatura = FV.idFatura "
                                        "LEFT JOIN vwUltimoBoletoUnificado UB ON UB.idFatura = F.idFatura "
                                        "WHERE FV.idVenda = :v AND F.flExcluida = 0 ORDER BY F.cdReferencia"),
                         {{":v", venda}});
        while (q.next())
            out.append({q.text(QStringLiteral("cdReferencia")), q.date(QStringLiteral("dtVencimento")),
                        q.money(QStringLiteral("vlFatura")).cents(),
                        static_cast<int>(q.integer(QStringLiteral("idFormaPagamento"))),
                        q.integer(QStringLiteral("nnDocumento")),
                        static_cast<int>(q.integer(QStringLiteral("idTipoFatura"))),
                        static_cast<int>(q.integer(QStringLiteral("idBancoBoleto")))});
        return out;
    }
    // The movements queued for a boleto table's bank, as "code/file".
    QStringList movimentos(const QString& tabela)
    {
        // The table's prefix is put into the SQL text because a name cannot be a bound parameter.
        // Rows come in key order, so the list can be checked as a sequence.
        QStringList out;
        exq::db::Query q(db(), QStringLiteral("SELECT cdMovimento FROM %1ArquivoRemessa ORDER BY "
                                              "idBoletoArquivoRemessa")
                                   .arg(tabela));
        while (q.next())
            out << q.text(QStringLiteral("cdMovimento"));
        return out;
    }
    // Returns whatever single number the query yields, usually a COUNT. Inside contaDaFilial a
    // local variable of the same name hides it.
    qint64 conta(const QString& sql, const exq::db::SqlParams& params = {}) { return valor(sql, params); }

    // Filled by SetUp; vendaCom reads endereco and cliente, so it cannot be called before both are
    // set.
    exq::test::OSRows::Endereco endereco;
    int cliente = 0;
    int boleto = 0;
    int cartao = 0;
    int especie = 0;
    qint64 idVenda = 0;
};
