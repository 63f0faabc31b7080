#pragma once

// A small catalogue and the orders and sales that used it, on both engines, signed in as the
// first administrator (who sees every branch):
// - companies ALFA (regional NORTE, ADM NORTE, branches CENTRO and LESTE) and BETA (SUL, ADM
//   SUL, SUL 1);
// - items URNA LUXO (sells R$ 3.000,00, costs R$ 1.000,00, type CAIXÕES, group MADEIRA), URNA
//   SIMPLES (R$ 1.000,00, costs R$ 400,00, CAIXÕES), VELA (R$ 5,00, costs R$ 1,00, ACESSÓRIOS),
//   CAFÉ and FLORES; plan services FUNERAL COMPLETO and PACOTE VELÓRIO (group PACOTES) and the
//   wake rooms SALA VIP and SALA COMUM (group SALAS); a component each;
// - links: FUNERAL COMPLETO holds URNA LUXO (group 1 "URNA", linked twice alike) and 4 VELA
//   (no group); PACOTE VELÓRIO holds SALA COMUM (group 2 "SALA"), URNA SIMPLES and 2 VELA;
// - order 101 on 01/03/2024, registered at CENTRO, received at LESTE, ASSOCIADO: FUNERAL
//   COMPLETO, R$ 5.000,00 less R$ 500,00, commission R$ 10,00, holding 2 URNA LUXO and 4 VELA;
//   and a SALA COMUM of its own, R$ 800,00, without sub-components;
// - order 102 on 02/03, registered at LESTE, received at CENTRO, PARTICULAR: SALA VIP R$ 800,00
//   holding VELA, CAFÉ and FLORES; 3 URNA SIMPLES at R$ 1.000,00;
// - order 103 on 02/03 at SUL 1, DOAÇÃO: PACOTE VELÓRIO R$ 2.000,00 holding SALA COMUM, URNA
//   SIMPLES and 2 VELA;
// - order 104 on 05/03 at CENTRO, outside the period, ASSOCIADO: FUNERAL COMPLETO holding a
//   URNA LUXO;
// - sale 5001 on 01/03 sold at CENTRO, without an order: 3 VELA at R$ 5,00, commission R$ 1,00;
// - sale 5002 on 02/03 sold at SUL 1 for order 101: URNA SIMPLES R$ 1.000,00 less R$ 100,00.
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/Lugares.h"

#include <QDateTime>
#include <QMap>

namespace exq::test {

class ComponentesFixture : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        admin = EntraComoPrimeiroAdministrador(db());
        Lugares lugares(db(), admin);
        const int alfa = lugares.empresa(QStringLiteral("ALFA"));
        const int beta = lugares.empresa(QStringLiteral("BETA"));
        const int norte = lugares.regional(QStringLiteral("NORTE"));
        const int sul = lugares.regional(QStringLiteral("SUL"));
        const int admNorte = lugares.administrativa(QStringLiteral("ADM NORTE"), alfa, norte);
        filial[QStringLiteral("CENTRO")] = lugares.filial(QStringLiteral("CENTRO"), alfa, norte, admNorte);
        filial[QStringLiteral("LESTE")] = lugares.filial(QStringLiteral("LESTE"), alfa, norte, admNorte);
        filial[QStringLiteral("SUL 1")] = lugares.filial(QStringLiteral("SUL 1"), beta, sul,
                                                         lugares.administrativa(QStringLiteral("ADM SUL"), beta, sul));

        const int caixoes = id(QStringLiteral("INSERT INTO estTipoItem (nmTipoItem) VALUES ('CAIXÕES') "
                                              "RETURNING idTipoItem"));
        const int acessorios = id(QStringLiteral("INSERT INTO estTipoItem (nmTipoItem) VALUES ('ACESSÓRIOS') "
                                                 "RETURNING idTipoItem"));
        const int madeira = id(QStringLiteral("INSERT INTO estGrupo (nmGrupo) VALUES ('MADEIRA') RETURNING idGrupo"));
        const int pacotes = id(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico) VALUES ('PACOTES') "
                                              "RETURNING idGrupoServico"));
        const int salas = id(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico) VALUES ('SALAS') "
                                            "RETURNING idGrupoServico"));
        item(QStringLiteral("URNA LUXO"), 300000, 100000, caixoes, madeira);
        item(QStringLiteral("URNA SIMPLES"), 100000, 40000, caixoes, 0);
        item(QStringLiteral("VELA"), 500, 100, acessorios, 0);
        item(QStringLiteral("CAFÉ"), 1000, 300, acessorios, 0);
        item(QStringLiteral("FLORES"), 2000, 800, acessorios, 0);
        servico(QStringLiteral("FUNERAL COMPLETO"), 500000, pacotes, false);
        servico(QStringLiteral("PACOTE VELÓRIO"), 200000, pacotes, false);
        servico(QStringLiteral("SALA VIP"), 80000, salas, true);
        servico(QStringLiteral("SALA COMUM"), 80000, salas, true);

        db().exec(QStringLiteral("INSERT INTO funGrupoComponente (idGrupoComponente, nmGrupoComponente) VALUES "
                                 "(1, 'URNA'), (2, 'SALA')"));
        vinculo("FUNERAL COMPLETO", "URNA LUXO", 1, 1);
        vinculo("FUNERAL COMPLETO", "URNA LUXO", 1, 1);
        vinculo("FUNERAL COMPLETO", "VELA", 4, 0);
        vinculo("PACOTE VELÓRIO", "SALA COMUM", 1, 2);
        vinculo("PACOTE VELÓRIO", "URNA SIMPLES", 1, 0);
        vinculo("PACOTE VELÓRIO", "VELA", 2, 0);

        const int os101 = ordem(101, QDate(2024, 3, 1), "CENTRO", "LESTE", 6);
        const int funeral = linha(os101, "FUNERAL COMPLETO", 1, 500000, 50000, 1000);
        sublinha(funeral, "URNA LUXO", 2);
        sublinha(funeral, "VELA", 4);
        linha(os101, "SALA COMUM", 1, 80000, 0, 0);
        const int os102 = ordem(102, QDate(2024, 3, 2), "LESTE", "CENTRO", 5);
        const int vip = linha(os102, "SALA VIP", 1, 80000, 0, 0);
        sublinha(vip, "VELA", 1);
        sublinha(vip, "CAFÉ", 1);
        sublinha(vip, "FLORES", 1);
        linha(os102, "URNA SIMPLES", 3, 100000, 0, 0);
        const int os103 = ordem(103, QDate(2024, 3, 2), "SUL 1", "SUL 1", 7);
        const int pacote = linha(os103, "PACOTE VELÓRIO", 1, 200000, 0, 0);
        sublinha(pacote, "SALA COMUM", 1);
        sublinha(pacote, "URNA SIMPLES", 1);
        sublinha(pacote, "VELA", 2);
        const int os104 = ordem(104, QDate(2024, 3, 5), "CENTRO", "CENTRO", 6);
        sublinha(linha(os104, "FUNERAL COMPLETO", 1, 500000, 0, 0), "URNA LUXO", 1);

        venda(5001, QDate(2024, 3, 1), "CENTRO", 0, "VELA", 3, 500, 0, 100);
        venda(5002, QDate(2024, 3, 2), "SUL 1", os101, "URNA SIMPLES", 1, 100000, 10000, 0);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
    }

    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }

    void item(const QString& nome, qint64 venda, qint64 compra, int tipo, int grupo)
    {
        const int i = id(
            QStringLiteral("INSERT INTO estItem (nmItem, vlVenda, vlCompra, idTipoItem, idGrupo) "
                           "VALUES (:n, :v, :c, :t, :g) RETURNING idItem"),
            {{":n", nome}, {":v", venda}, {":c", compra}, {":t", tipo}, {":g", grupo ? QVariant(grupo) : QVariant()}});
        componente[nome] =
            id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (:i) RETURNING idComponente"), {{":i", i}});
    }
    void servico(const QString& nome, qint64 valor, int grupo, bool sala)
    {
        const int s = id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, idGrupoServico, flAtivo) "
                                        "VALUES (:n, :v, :g, 1) RETURNING idServico"),
                         {{":n", nome}, {":v", valor}, {":g", grupo}});
        componente[nome] = id(QStringLiteral("INSERT INTO funComponente (idServico, flSalaVelorio) VALUES (:s, :f) "
                                             "RETURNING idComponente"),
                              {{":s", s}, {":f", sala ? 1 : 0}});
    }
    int chave(const char* nome) const { return componente.value(QString::fromUtf8(nome)); }
    void vinculo(const char* dono, const char* sub, int qt, int grupo)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                                 "flObrigatorio, qtSubComponente) VALUES (:c, :s, :g, 1, :q)"),
                  {{":c", chave(dono)}, {":s", chave(sub)}, {":g", grupo ? QVariant(grupo) : QVariant()}, {":q", qt}});
    }
    int ordem(int codigo, const QDate& dia, const char* cadastro, const char* destino, int tipo)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino, idTipoOS) "
                                 "VALUES (:c, :d, :fc, :fd, :t) RETURNING idOS"),
                  {{":c", codigo},
                   {":d", QDateTime(dia, QTime(10, 0))},
                   {":fc", filial.value(QString::fromUtf8(cadastro))},
                   {":fd", filial.value(QString::fromUtf8(destino))},
                   {":t", tipo}});
    }
    int linha(int os, const char* nome, int qt, qint64 valor, qint64 desconto, qint64 comissao)
    {
        return id(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, vlComissao) VALUES (:os, :c, :q, :v, :d, :m) RETURNING idComponenteOs"),
                  {{":os", os}, {":c", chave(nome)}, {":q", qt}, {":v", valor}, {":d", desconto}, {":m", comissao}});
    }
    void sublinha(int linhaOS, const char* nome, int qt)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, "
                                 "qtSubComponenteOs) VALUES (:l, :s, :q)"),
                  {{":l", linhaOS}, {":s", chave(nome)}, {":q", qt}});
    }
    void venda(int codigo, const QDate& dia, const char* loja, int os, const char* nome, int qt, qint64 valor,
               qint64 desconto, qint64 comissao)
    {
        const int v = id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende, idOS) VALUES "
                                        "(:c, :d, :f, :o) RETURNING idVenda"),
                         {{":c", QString::number(codigo)},
                          {":d", QDateTime(dia, QTime(15, 0))},
                          {":f", filial.value(QString::fromUtf8(loja))},
                          {":o", os ? QVariant(os) : QVariant()}});
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, vlComissao) VALUES (:v, :c, :q, :vl, :d, :m)"),
                  {{":v", v}, {":c", chave(nome)}, {":q", qt}, {":vl", valor}, {":d", desconto}, {":m", comissao}});
    }

    int admin = 0;
    QMap<QString, int> filial, componente;
};

} // namespace exq::test
