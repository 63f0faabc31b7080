// The sale's procedures: the header numbered by its insert, the lines keeping the sale's total,
// the history and notes, and the requests to delete a sale with their one answer.
#include "platform/db/Procedures.h"
#include "sales/Public.h"
#include "tests/sales/VendaFixture.h"

namespace {

using exq::db::StoredProc;

// Wraps the procedures in helpers that return their result code or new key, 1 meaning accepted and
// -1 refused, so a test reads as a series of calls with expected answers.
class VendaSchema : public VendaTest {
protected:
    // Takes the procedure by reference, so a test can change one parameter and run the same object
    // again with the others kept.
    int retorno(StoredProc& sp)
    {
        sp.ExecProc();
        return sp.Retorno();
    }
    // Returns the key of the new request, or -1 if it was refused. The request starts with status
    // 1, still unanswered, which is why the three answer fields are NULL.
    int solicita(qint64 idVenda, const QString& motivo = QStringLiteral("Lançada em duplicidade"))
    {
        StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunSolicitacaoVenda));
        sp.setParam(QStringLiteral("@idVenda"), idVenda)
            .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
            .setParam(QStringLiteral("@dsMotivo"), motivo)
            .setParam(QStringLiteral("@dtSolicitacao"), QDateTime(QDate(2026, 3, 6), QTime(9, 0)))
            .setParam(QStringLiteral("@idStatus"), 1)
            .setParam(QStringLiteral("@idUsuarioAtende"), QVariant())
            .setParam(QStringLiteral("@dtAtendida"), QVariant())
            .setParam(QStringLiteral("@dsAtendimento"), QVariant());
        sp.ExecProc();
        return sp.Retorno() == -1 ? -1 : sp.output(QStringLiteral("@idSolicitacaoVenda")).toInt();
    }
    // Answers a request: granting it deletes the sale, refusing it needs a justification. The sale
    // is passed beside the request so the procedure can check that they belong together.
    int responde(qint64 idVenda, int idSolicitacao, bool deferido, const QVariant& justificativa = QVariant())
    {
        StoredProc sp(db(), QString::fromLatin1(exq::sales::kSP_Deleta_VendaComponente));
        sp.setParam(QStringLiteral("@idVenda"), idVenda)
            .setParam(QStringLiteral("@idSolicitacaoVenda"), idSolicitacao)
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@flDeferido"), deferido)
            .setParam(QStringLiteral("@dsJustificativa"), justificativa);
        return retorno(sp);
    }
    void historico(qint64 idVenda, const QString& texto)
    {
        StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunHistoricoVenda));
        sp.setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@idVenda"), idVenda)
            .setParam(QStringLiteral("@dsHistorico"), texto);
        EXPECT_EQ(retorno(sp), 1);
    }
    int nota(qint64 idVenda, const QString& texto)
    {
        StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunObsDetalhamentoVenda));
        // The key parameter goes in as 0 and brings the new note's key back.
        sp.setParam(QStringLiteral("@idObsDetalhamentoVenda"), 0)
            .setParam(QStringLiteral("@dsObsDetalhamentoVenda"), texto)
            .setParam(QStringLiteral("@dtCadastroObs"), QDateTime(QDate(2026, 3, 5), QTime(10, 0)))
            .setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario)
            .setParam(QStringLiteral("@idVenda"), idVenda);
        EXPECT_EQ(retorno(sp), 1);
        return sp.output(QStringLiteral("@idObsDetalhamentoVenda")).toInt();
    }
    // The table's name is put into the SQL text, since a name cannot be bound as a parameter; it
    // must be a table with an idVenda column.
    qint64 filhos(const char* tabela, qint64 idVenda)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idVenda = :v").arg(QLatin1String(tabela)),
                     {{":v", idVenda}});
    }
};

TEST_P(VendaSchema, TheInsertNumbersEachSaleOnceAndRefusesOneWithoutAClient)
{
    const int cliente = linhas().pessoa(QStringLiteral("Ana Souza"));
    const qint64 a = venda(cliente);
    const qint64 b = venda(cliente);
    // cdVenda is the sale's number, separate from the key idVenda. Two sales in a row get
    // consecutive numbers.
    const QList<qint64> codigos{valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", a}}),
                                valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", b}})};
    EXPECT_GT(codigos[0], 0);
    EXPECT_EQ(codigos[1], codigos[0] + 1);
    EXPECT_EQ(total(a), 0);
    // The code is unique.
    EXPECT_ANY_THROW(db().exec(QStringLiteral("UPDATE funVenda SET cdVenda = :c WHERE idVenda = :v"),
                               {{":c", codigos[0]}, {":v", b}}));

    // No person at all, then a key that belongs to nobody: both must be refused without leaving a
    // sale behind.
    for (const QVariant& pessoa : {QVariant(), QVariant(987654)}) {
        StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunVenda));
        sp.setParam(QStringLiteral("@dtVenda"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)))
            .setParam(QStringLiteral("@idPessoa"), pessoa);
        EXPECT_EQ(retorno(sp), -1);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funVenda")), 2);
    // The counter was not moved by the refusals.
    EXPECT_EQ(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", venda(cliente)}}),
              codigos[1] + 1);
}

TEST_P(VendaSchema, LinesKeepTheSaleTotalAndRefuseImpossibleAmounts)
{
    const qint64 v = venda(linhas().pessoa(QStringLiteral("Bruno")));
    const int urna = componente(QStringLiteral("Urna"), 100000);

    // Quantity 2, value 100,00 and discount 30,00: the line is worth 170,00.
    const Linha l = linhaVenda(v, urna, 2, 10000, 3000);
    ASSERT_EQ(l.retorno, 1);
    EXPECT_EQ(total(v), 17000);
    // A second line without discount adds 15000 to the 17000.
    EXPECT_EQ(linhaVenda(v, urna, 1, 15000).retorno, 1);
    EXPECT_EQ(total(v), 32000);

    struct Caso {
        int quantidade;
        qint64 valor, desconto;
    };
    // The amounts at their limits: no quantity, a negative value, a negative discount, and a
    // discount of 2001 on a gross value of 2 × 1000 = 2000, one cent too many.
    for (const Caso& c : {Caso{0, 1000, 0}, Caso{1, -1, 0}, Caso{1, 1000, -1}, Caso{2, 1000, 2001}})
        EXPECT_EQ(linhaVenda(v, urna, c.quantidade, c.valor, c.desconto).retorno, -1)
            << c.quantidade << " " << c.desconto;
    EXPECT_EQ(linhaVenda(99999, urna, 1, 100).retorno, -1);
    // The two good lines are still the only ones, and the total has not moved with the refused
    // ones.
    EXPECT_EQ(filhos("funComponenteVenda", v), 2);
    EXPECT_EQ(total(v), 32000);

    // A discount: up to the line's gross value.
    StoredProc desconto(db(), QString::fromLatin1(exq::sales::kSPUfunComponenteVendaDesconto));
    // The first line's gross value is 2 × 10000 = 20000, so 20001 is the smallest discount beyond
    // it.
    desconto.setParam(QStringLiteral("@idComponenteVenda"), l.id).setParam(QStringLiteral("@vlDesconto"), 20001);
    EXPECT_EQ(retorno(desconto), -1);
    desconto.setParam(QStringLiteral("@vlDesconto"), -5);
    EXPECT_EQ(retorno(desconto), -1);
    // The new discount replaces the old 3000 instead of adding to it: 20000 - 5000 = 15000, and
    // with the other line the sale totals 30000.
    desconto.setParam(QStringLiteral("@vlDesconto"), 5000);
    EXPECT_EQ(retorno(desconto), 1);
    EXPECT_EQ(total(v), 30000);

    // The allowance: up to the line's value (150,00 now), not one cent more.
    StoredProc ajuda(db(), QString::fromLatin1(exq::sales::kSPUfunComponenteVendaComissiona));
    ajuda.setParam(QStringLiteral("@idComponenteVenda"), l.id)
        .setParam(QStringLiteral("@vlComissiona"), 15001)
        .setParam(QStringLiteral("@idUsuarioComissiona"), Local->idUsuario)
        .setParam(QStringLiteral("@idUsuarioVenda"), Local->idUsuario)
        .setParam(QStringLiteral("@idFilialVenda"), Local->idFilialUsuario)
        .setParam(QStringLiteral("@vlCusto"), QVariant())
        .setParam(QStringLiteral("@idUsuarioCusto"), QVariant());
    EXPECT_EQ(retorno(ajuda), -1);
    ajuda.setParam(QStringLiteral("@vlComissiona"), 15000);
    EXPECT_EQ(retorno(ajuda), 1);
    // The amount passed as @vlComissiona is stored in the column vlComissao.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT vlComissao FROM funComponenteVenda WHERE idComponenteVenda = :l"), {{":l", l.id}}),
        15000);

    StoredProc exclui(db(), QString::fromLatin1(exq::sales::kSPDfunComponenteVenda));
    exclui.setParam(QStringLiteral("@idComponenteVenda"), l.id);
    EXPECT_EQ(retorno(exclui), 1);
    // Deleting the line takes its 15000 out of the total and leaves the second line's 15000.
    EXPECT_EQ(total(v), 15000);
    // The same call again finds no line, and says so with -1 rather than passing as done.
    EXPECT_EQ(retorno(exclui), -1);
}

TEST_P(VendaSchema, HistoryAndNotesBelongToASale)
{
    const qint64 v = venda(linhas().pessoa(QStringLiteral("Carla")));
    historico(v, QStringLiteral("INCLUSÃO DE COMPONENTE: URNA"));
    EXPECT_EQ(filhos("funHistoricoVenda", v), 1);
    // The helper passes no date, so the procedure has to fill it in.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funHistoricoVenda WHERE dtHistorico IS NULL")), 0);
    StoredProc semVenda(db(), QString::fromLatin1(exq::sales::kSPIfunHistoricoVenda));
    // History for a sale that does not exist is refused.
    semVenda.setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@idVenda"), 99999)
        .setParam(QStringLiteral("@dsHistorico"), QStringLiteral("x"));
    EXPECT_EQ(retorno(semVenda), -1);

    // A note may be empty.
    const int n = nota(v, QString());
    nota(v, QStringLiteral("Entregar na capela"));
    EXPECT_EQ(filhos("funObsDetalhamentoVenda", v), 2);
    StoredProc exclui(db(), QString::fromLatin1(exq::sales::kSPDfunObsDetalhamentoVenda));
    exclui.setParam(QStringLiteral("@idObsDetalhamentoVenda"), n);
    EXPECT_EQ(retorno(exclui), 1);
    EXPECT_EQ(retorno(exclui), -1);
    EXPECT_EQ(filhos("funObsDetalhamentoVenda", v), 1);
}

TEST_P(VendaSchema, ARequestIsAnsweredOnceAndAGrantDeletesTheSaleWithWhatHangsOnIt)
{
    const int cliente = linhas().pessoa(QStringLiteral("Davi"));
    const qint64 v = venda(cliente);
    // A second sale of the same client, used to try a request against the wrong sale and to show
    // at the end that the deletion touched one sale only.
    const qint64 outra = venda(cliente);
    historico(v, QStringLiteral("EXCLUSÃO DE COMPONENTE: URNA"));
    nota(v, QStringLiteral("Cliente desistiu"));

    const int pedido = solicita(v);
    ASSERT_GT(pedido, 0);
    // One pending request at a time.
    EXPECT_EQ(solicita(v), -1);

    // A refusal needs its justification; the request's sale must be the one named.
    EXPECT_EQ(responde(v, pedido, false, QStringLiteral("  ")), -1);
    EXPECT_EQ(responde(v, pedido, false), -1);
    EXPECT_EQ(responde(outra, pedido, true), -1);
    // A component added after the request keeps the sale.
    const Linha l = linhaVenda(v, componente(QStringLiteral("Coroa"), 5000), 1, 5000);
    EXPECT_EQ(responde(v, pedido, true), -1);
    EXPECT_EQ(filhos("funVenda", v), 1);

    EXPECT_EQ(responde(v, pedido, false, QStringLiteral("Venda já faturada")), 1);
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idStatus, dsAtendimento, dtAtendida, idUsuarioAtende "
                                    "FROM funSolicitacaoVenda WHERE idSolicitacaoVenda = :s"),
                     {{":s", pedido}});
    ASSERT_TRUE(q.next());
    // Status 2 is a refused request. The answer's text, date and user are filled in by the same
    // call.
    EXPECT_EQ(q.integer(QStringLiteral("idStatus")), 2);
    EXPECT_EQ(q.text(QStringLiteral("dsAtendimento")), QStringLiteral("Venda já faturada"));
    EXPECT_TRUE(q.dateTime(QStringLiteral("dtAtendida")).isValid());
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioAtende")), Local->idUsuario);
    // An answered request is not answered again: a grant now would delete the sale.
    EXPECT_EQ(responde(v, pedido, true), -1);

    // A new request once the line is gone: granted, the sale goes with its notes and history.
    StoredProc exclui(db(), QString::fromLatin1(exq::sales::kSPDfunComponenteVenda));
    exclui.setParam(QStringLiteral("@idComponenteVenda"), l.id);
    // The line must go first, or the grant would be refused as before.
    ASSERT_EQ(retorno(exclui), 1);
    // Possible because the first request has been answered and no longer counts as pending.
    const int segundo = solicita(v);
    ASSERT_GT(segundo, 0);
    EXPECT_EQ(responde(v, segundo, true), 1);
    EXPECT_EQ(filhos("funVenda", v), 0);
    EXPECT_EQ(filhos("funHistoricoVenda", v), 0);
    EXPECT_EQ(filhos("funObsDetalhamentoVenda", v), 0);
    // The requests outlive the sale they name: both the refused and the granted one remain, as a
    // record of what happened.
    EXPECT_EQ(filhos("funSolicitacaoVenda", v), 2);
    // No justification was passed with the grant; the procedure writes this fixed text itself.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsAtendimento FROM funSolicitacaoVenda "
                                         "WHERE idSolicitacaoVenda = :s"),
                          {{":s", segundo}})
                  .toString(),
              QStringLiteral("VENDA REMOVIDA"));
    EXPECT_EQ(filhos("funVenda", outra), 1);
}

TEST_P(VendaSchema, ASaleWithALiveInstalmentIsNotDeleted)
{
    const qint64 v = venda(linhas().pessoa(QStringLiteral("Elisa")));
    // An instalment of 100,00 that is not excluded, which is enough to hold the sale even with
    // nothing paid on it.
    const int fatura = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, "
                                                  "flExcluida, flPlano) "
                                                  "VALUES ('001', '2026-04-05', 10000, 0, 0) RETURNING idFatura"))
                           .toInt();
    db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
              {{":v", v}, {":f", fatura}});
    // The link's insert gave no key, so a value above 0 shows that the database numbered it.
    EXPECT_GT(
        valor(QStringLiteral("SELECT idFunFaturaVenda FROM funFaturaVenda WHERE idFatura = :f"), {{":f", fatura}}), 0);
    const int pedido = solicita(v);
    EXPECT_EQ(responde(v, pedido, true), -1);
    // The plain delete procedure keeps the same rule, so the sale cannot be removed by going round
    // the request.
    StoredProc spd(db(), QString::fromLatin1(exq::sales::kSPDfunVenda));
    spd.setParam(QStringLiteral("@idVenda"), v);
    EXPECT_EQ(retorno(spd), -1);
    EXPECT_EQ(filhos("funVenda", v), 1);

    // An excluded instalment no longer holds it; its link goes with the sale.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", fatura}});
    // The same request is answered again: the refused grant above left it pending, so no new one
    // is needed.
    EXPECT_EQ(responde(v, pedido, true), 1);
    EXPECT_EQ(filhos("funVenda", v), 0);
    EXPECT_EQ(filhos("funFaturaVenda", v), 0);
}

TEST_P(VendaSchema, SubComponentsOfALineTakeAPositiveQuantity)
{
    const qint64 v = venda(linhas().pessoa(QStringLiteral("Cliente")));
    const int kit = componente(QStringLiteral("Kit"), 1000);
    const int vela = componente(QStringLiteral("Vela"), 10);
    const int l = linhaVenda(v, kit, 1, 1000).id;
    // Returns the new row's key, or -1 when the procedure refuses. Line and component are QVariant
    // so that a case can pass NULL.
    const auto insere = [&](QVariant linha, QVariant sub, int qt) {
        StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunSubComponenteVenda));
        sp.setParam(QStringLiteral("@idSubComponenteVenda"), QVariant())
            .setParam(QStringLiteral("@idComponenteVenda"), linha)
            .setParam(QStringLiteral("@idSubComponente"), sub)
            .setParam(QStringLiteral("@idMovimento"), QVariant())
            .setParam(QStringLiteral("@qtSubComponenteVenda"), qt);
        return retorno(sp) == 1 ? sp.output(QStringLiteral("@idSubComponenteVenda")).toInt() : -1;
    };
    struct Caso {
        const char* nome;
        QVariant linha, sub;
        int qt;
        bool grava;
    };
    // One case is accepted, and the others each break one thing: the quantity, the line or the
    // component. The accepted row's key stays in id for the update and delete that follow.
    const Caso casos[] = {{"a quantity", l, vela, 2, true},
                          {"none", l, vela, 0, false},
                          {"negative", l, vela, -1, false},
                          {"no line", 987654, vela, 1, false},
                          {"no component", l, QVariant(), 1, false}};
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int r = insere(c.linha, c.sub, c.qt);
        // Keys are positive and a refusal gives -1, so the sign alone tells whether the row was
        // recorded.
        EXPECT_EQ(r > 0, c.grava);
        if (r > 0)
            id = r;
    }
    StoredProc altera(db(), QString::fromLatin1(exq::sales::kSPUfunSubComponenteVenda));
    altera.setParam(QStringLiteral("@idSubComponenteVenda"), id)
        .setParam(QStringLiteral("@idSubComponente"), vela)
        .setParam(QStringLiteral("@idComponenteVenda"), l)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteVenda"), 0);
    EXPECT_EQ(retorno(altera), -1);
    // Only the quantity changes; the other parameters remain from the refused run.
    altera.setParam(QStringLiteral("@qtSubComponenteVenda"), 5);
    EXPECT_EQ(retorno(altera), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT qtSubComponenteVenda FROM funSubComponenteVenda WHERE "
                                   "idSubComponenteVenda = :id"),
                    {{":id", id}}),
              5);
    StoredProc exclui(db(), QString::fromLatin1(exq::sales::kSPDfunSubComponenteVenda));
    exclui.setParam(QStringLiteral("@idSubComponenteVenda"), id);
    EXPECT_EQ(retorno(exclui), 1);
    // The row is gone after the first call, so the second has nothing to delete and returns -1.
    EXPECT_EQ(retorno(exclui), -1);
}

TEST_P(VendaSchema, AReplacedServiceIsMarkedAndItsRowOnly)
{
    const qint64 v = venda(linhas().pessoa(QStringLiteral("Cliente")));
    const int tipo = db().scalar(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES ('X') "
                                                "RETURNING idServicoPrestado"))
                         .toInt();
    // Both rows have the same sale and the same service and differ in their key alone. An update
    // that filtered by sale or service would mark the two of them.
    const auto servico = [&] {
        return db()
            .scalar(QStringLiteral("INSERT INTO funServicoPrestadoVenda (idVenda, idServicoPrestado) VALUES (:v, :t) "
                                   "RETURNING idServicoPrestadoVenda"),
                    {{":v", v}, {":t", tipo}})
            .toInt();
    };
    const int a = servico();
    const int b = servico();
    StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPUfunServicoPrestadoVendaValorComisao));
    sp.setParam(QStringLiteral("@idServicoPrestadoVenda"), a);
    EXPECT_EQ(retorno(sp), 1);
    // A key with no row behind it must be reported with -1.
    sp.setParam(QStringLiteral("@idServicoPrestadoVenda"), 424242);
    EXPECT_EQ(retorno(sp), -1);
    EXPECT_EQ(valor(QStringLiteral("SELECT flComissaoZerada FROM funServicoPrestadoVenda WHERE "
                                   "idServicoPrestadoVenda = :id"),
                    {{":id", a}}),
              1);
    // The neighbouring row still has 0, so the mark went by key.
    EXPECT_EQ(valor(QStringLiteral("SELECT flComissaoZerada FROM funServicoPrestadoVenda WHERE "
                                   "idServicoPrestadoVenda = :id"),
                    {{":id", b}}),
              0);
}

// TEST_P cases need an instantiation to run; a new test in this class is picked up here without
// further changes.
EXQ_INSTANTIATE_DB_TEST(VendaSchema);

} // namespace
