#pragma once

// Orders with components, sub-components, stock write-offs, services, partner companies and
// back-office entries, for the apportionment and outside-cost reports (March 2024):
// - companies ALFA and INATIVA (deactivated); regionals NORTE and SUL; branches CENTRO (ALFA,
//   NORTE, provider), LESTE (ALFA, SUL, provider), VELHA (INATIVA, SUL) and OCULTA (ALFA, NORTE),
//   the signed-in administrator seeing all but OCULTA; stock places at CENTRO and LESTE;
// - items URNA (group 3, apportioned at R$ 100,00), ALÇA (no group, R$ 2,50), ROSA (group 12,
//   R$ 5,00) and LÍRIO (group 45, R$ 7,00);
// - order 501 of 01/03 (PLANO, registered at CENTRO, received at CENTRO): two identical lines of
//   2 URNA written off at CENTRO, the first with 4 ALÇA written off at CENTRO; 1 URNA not yet
//   written off; 3 ROSA written off at LESTE from the partner "FLORICULTURA D'ÁGUA" at
//   R$ 10,00 each less R$ 5,00; TRASLADO by LESTE (commissions R$ 30,00 and R$ 15,00, cost
//   R$ 20,00, no quantity) and CORTEJO by CENTRO (cost R$ 10,00, quantity 3);
// - order 502 of 02/03 (PARTICULAR, registered at LESTE, received at CENTRO): 1 LÍRIO written
//   off at LESTE from the same partner at R$ 20,00;
// - order 503 of 03/03 (PLANO, registered at CENTRO, received at VELHA): TANATOPRAXIA by
//   CENTRO, cost R$ 5,00, quantity 2;
// - order 504 of 02/03 at OCULTA: a line from "PARCEIRA OCULTA";
// - the back-office: business units of CENTRO and LESTE, entries debiting CENTRO's, and the
//   grave and tomb apportionment of orders 701 (01/03 10:00, CENTRO to LESTE), 702 (31/03
//   23:59, LESTE to CENTRO) and 703 (01/04, outside March).
#include "core/Local.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QDateTime>
#include <QMap>

namespace exq::test {

class RateiosFixture : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        admin = EntraComoPrimeiroAdministrador(db());
        const int alfa =
            id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        const int inativa = id(QStringLiteral(
            "INSERT INTO tbgEmpresa (nmRazaoSocial, flDesativado) VALUES ('INATIVA', 1) RETURNING idEmpresa"));
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        const int sul = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        filial[QStringLiteral("CENTRO")] = novaFilial(QStringLiteral("CENTRO"), alfa, norte, 1, true);
        filial[QStringLiteral("LESTE")] = novaFilial(QStringLiteral("LESTE"), alfa, sul, 1, true);
        filial[QStringLiteral("VELHA")] = novaFilial(QStringLiteral("VELHA"), inativa, sul, 0, true);
        filial[QStringLiteral("OCULTA")] = novaFilial(QStringLiteral("OCULTA"), alfa, norte, 0, false);
        db().exec(QStringLiteral("DELETE FROM funTipoOS"));
        for (const char* nome : {"PARTICULAR", "PLANO"})
            tipo[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES (:n) RETURNING idTipoOS"),
                   {{":n", QString::fromLatin1(nome)}});
        for (const char* nome : {"TRASLADO", "CORTEJO", "TANATOPRAXIA"})
            servico[QString::fromLatin1(nome)] =
                id(QStringLiteral(
                       "INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES (:n) RETURNING idServicoPrestado"),
                   {{":n", QString::fromLatin1(nome)}});
        const int floricultura = id(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES "
                                                   "('FLORICULTURA D''ÁGUA') RETURNING idParceira"));
        const int oculta = id(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES "
                                             "('PARCEIRA OCULTA') RETURNING idParceira"));

        const int estoqueCentro = local(QStringLiteral("ESTOQUE CENTRO"), filial[QStringLiteral("CENTRO")]);
        const int estoqueLeste = local(QStringLiteral("ESTOQUE LESTE"), filial[QStringLiteral("LESTE")]);
        const auto [urna, urnaCentro] = item(QStringLiteral("URNA"), 3, 10000, estoqueCentro);
        const auto [alca, alcaCentro] = item(QStringLiteral("ALÇA"), QVariant(), 250, estoqueCentro);
        const auto [rosa, rosaLeste] = item(QStringLiteral("ROSA"), 12, 500, estoqueLeste);
        const auto [lirio, lirioLeste] = item(QStringLiteral("LÍRIO"), 45, 700, estoqueLeste);

        os501 = ordem(501, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), "CENTRO", "CENTRO", "PLANO");
        const int linhaUrna = linha(os501, urna, 2, 0, 0, QVariant(), baixa(os501, urnaCentro));
        subLinha(linhaUrna, alca, 4, baixa(os501, alcaCentro));
        linha(os501, urna, 2, 0, 0, QVariant(), baixa(os501, urnaCentro));
        linha(os501, urna, 1, 0, 0, QVariant(), QVariant());
        linha(os501, rosa, 3, 1000, 500, floricultura, baixa(os501, rosaLeste));
        servicoOS(os501, "TRASLADO", "LESTE", 3000, 1500, 2000, QVariant());
        servicoOS(os501, "CORTEJO", "CENTRO", QVariant(), QVariant(), 1000, 3);
        const int os502 = ordem(502, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), "LESTE", "CENTRO", "PARTICULAR");
        linha(os502, lirio, 1, 2000, 0, floricultura, baixa(os502, lirioLeste));
        const int os503 = ordem(503, QDateTime(QDate(2024, 3, 3), QTime(9, 0)), "CENTRO", "VELHA", "PLANO");
        servicoOS(os503, "TANATOPRAXIA", "CENTRO", QVariant(), QVariant(), 500, 2);
        const int os504 = ordem(504, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), "OCULTA", "OCULTA", "PLANO");
        linha(os504, urna, 1, 9900, 0, oculta, QVariant());

        // The back-office.
        const int unCentro = id(QStringLiteral("INSERT INTO dbPLOMAR.plmUNIDADENEGOCIO (nmUNIDADENEGOCIO, idFilial) "
                                               "VALUES ('UN CENTRO', :f) RETURNING idUNIDADENEGOCIO"),
                                {{":f", filial[QStringLiteral("CENTRO")]}});
        const int unLeste = id(QStringLiteral("INSERT INTO dbPLOMAR.plmUNIDADENEGOCIO (nmUNIDADENEGOCIO, idFilial) "
                                              "VALUES ('UN LESTE', :f) RETURNING idUNIDADENEGOCIO"),
                               {{":f", filial[QStringLiteral("LESTE")]}});
        for (int i = 0; i < 2; ++i)
            db().exec(QStringLiteral("INSERT INTO dbPLOMAR.plmLANCAMENTO (idCONTADEBITO, idCONTACREDITO, vlLANCAMENTO) "
                                     "VALUES (:d, :c, 100)"),
                      {{":d", unCentro}, {":c", unLeste}});
        cova(701, QDateTime(QDate(2024, 3, 1), QTime(10, 0)), "CENTRO", "LESTE", 10000, 5000);
        cova(702, QDateTime(QDate(2024, 3, 31), QTime(23, 59)), "LESTE", "CENTRO", 20000, 7500);
        cova(703, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), "CENTRO", "LESTE", 30000, 9000);
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
    }

    int id(const QString& sql, const db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    int novaFilial(const QString& nome, int empresa, int regional, int prestadora, bool visivel)
    {
        const int f =
            id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, flFilialPrestadoraServico) "
                              "VALUES (:n, :e, :r, :p) RETURNING idFilial"),
               {{":n", nome}, {":e", empresa}, {":r", regional}, {":p", prestadora}});
        if (visivel)
            db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                      {{":u", admin}, {":f", f}});
        return f;
    }
    int local(const QString& nome, int idFilial)
    {
        return id(QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial) VALUES (:n, :f) RETURNING idLocal"),
                  {{":n", nome}, {":f", idFilial}});
    }
    // The component and the item's place.
    std::pair<int, int> item(const QString& nome, const QVariant& grupo, int rateio, int idLocal)
    {
        const int i = id(QStringLiteral("INSERT INTO estItem (nmItem, idGrupo) VALUES (:n, :g) RETURNING idItem"),
                         {{":n", nome}, {":g", grupo}});
        const int c =
            id(QStringLiteral("INSERT INTO funComponente (idItem, vlRateio) VALUES (:i, :r) RETURNING idComponente"),
               {{":i", i}, {":r", rateio}});
        const int il =
            id(QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal) VALUES (:i, :l) RETURNING idItemLocal"),
               {{":i", i}, {":l", idLocal}});
        return {c, il};
    }
    int ordem(int cdOS, const QDateTime& quando, const char* cadastro, const char* destino, const char* nomeTipo)
    {
        return id(
            QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idFilialCadastro, idFilialDestino, idTipoOS) "
                           "VALUES (:cd, :dt, 1, :c, :d, :t) RETURNING idOS"),
            {{":cd", cdOS},
             {":dt", quando},
             {":c", filial[QString::fromLatin1(cadastro)]},
             {":d", filial[QString::fromLatin1(destino)]},
             {":t", tipo[QString::fromLatin1(nomeTipo)]}});
    }
    // A write-off of the item at its place for the order.
    QVariant baixa(int idOS, int idItemLocal)
    {
        return id(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idItemLocal, idOS) VALUES (12, :il, :os) "
                                 "RETURNING idMovimento"),
                  {{":il", idItemLocal}, {":os", idOS}});
    }
    int linha(int idOS, int componente, int quantidade, int valor, int desconto, const QVariant& parceira,
              const QVariant& movimento)
    {
        return id(
            QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                           "idEmpresaParceira, idMovimento) VALUES (:os, :c, :q, :v, :d, :p, :m) "
                           "RETURNING idComponenteOs"),
            {{":os", idOS},
             {":c", componente},
             {":q", quantidade},
             {":v", valor},
             {":d", desconto},
             {":p", parceira},
             {":m", movimento}});
    }
    void subLinha(int idComponenteOs, int componente, int quantidade, const QVariant& movimento)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, "
                                 "idMovimento) VALUES (:l, :c, :q, :m)"),
                  {{":l", idComponenteOs}, {":c", componente}, {":q", quantidade}, {":m", movimento}});
    }
    void servicoOS(int idOS, const char* nome, const char* prestadora, const QVariant& executante,
                   const QVariant& ajudante, const QVariant& custo, const QVariant& quantidade)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idFilialPrestadora, "
                                 "vlComissaoExecutante, vlComissaoAjudante, vlCusto, qtServicoPrestado) "
                                 "VALUES (:os, :sp, :f, :e, :a, :c, :q)"),
                  {{":os", idOS},
                   {":sp", servico[QString::fromLatin1(nome)]},
                   {":f", filial[QString::fromLatin1(prestadora)]},
                   {":e", executante},
                   {":a", ajudante},
                   {":c", custo},
                   {":q", quantidade}});
    }
    void cova(int cdOS, const QDateTime& quando, const char* de, const char* para, int pago, int lancamento)
    {
        db().exec(
            QStringLiteral("INSERT INTO dbPLOMAR.vwrateioCovaTumulo (cdOS, dtOS, vlPago, ValorLancamento, De, Para, "
                           "FilialDe, FilialPara) VALUES (:cd, :dt, :p, :l, :de, :para, :fde, :fpara)"),
            {{":cd", cdOS},
             {":dt", quando},
             {":p", pago},
             {":l", lancamento},
             {":de", QString::fromLatin1(de)},
             {":para", QString::fromLatin1(para)},
             {":fde", filial[QString::fromLatin1(de)]},
             {":fpara", filial[QString::fromLatin1(para)]}});
    }

    int admin = 0;
    int os501 = 0;
    QMap<QString, int> filial, tipo, servico;
};

} // namespace exq::test
