#pragma once

// A small fleet at work, on both engines, signed in as the first administrator, who sees every
// branch:
// - regionals NORTE (administrative ADM NORTE: branches CENTRO and PORTO) and SUL (ADM SUL:
//   SUL 1);
// - vehicles of the own fleet: FIAT ABC1234 (old plate; FURGÃO, based at CENTRO, plate of
//   FORTALEZA), VW BRA2E19 (Mercosur plate; SEDAN, PORTO, SOBRAL), FIAT SEM1C00 (FURGÃO, SUL 1,
//   no plate city), VW NOV0001 (SEDAN, PORTO, SOBRAL, never used); out of the lists: VW INA0001
//   (inactive) and FIAT ALU0001 (hired);
// - order 1001 opened on 01/03/2024 07:00, registered at CENTRO for PORTO: a TRASLADO by ABC1234
//   from CENTRO, 01/03 08:00 to 09:30, 30 km, executor JOÃO D'ÁVILA and assistant PEDRO (payroll
//   careers); a CORTEJO by BRA2E19 from PORTO, 01/03 10:00 to 11:00, 5 km, executor typed
//   "FULANO AVULSO"; a TRASLADO by BRA2E19 from PORTO, 03/03 18:00 to 19:00, 12 km;
// - order 1002 opened on 02/03/2024 10:00, registered at SUL 1 for CENTRO: a TRASLADO by
//   SEM1C00 from SUL 1, 02/03 12:00 to 13:15, 40 km; a TRASLADO by ABC1234 from CENTRO, 03/03
//   23:00 to 04/03 01:00, 20 km; a TRASLADO by ABC1234 from CENTRO typed with its end before its
//   start, 02/03 15:00 to 14:30, 0 km.
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QDateTime>
#include <QMap>
#include <ostream>

// Lists of rows show as text when a comparison fails.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace exq::test {

class FrotaFixture : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        admin = EntraComoPrimeiroAdministrador(db());
        regional[QStringLiteral("NORTE")] = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE')"
                                                              " RETURNING idRegional"));
        regional[QStringLiteral("SUL")] =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        const int admNorte = administrativa(QStringLiteral("ADM NORTE"), QStringLiteral("NORTE"));
        const int admSul = administrativa(QStringLiteral("ADM SUL"), QStringLiteral("SUL"));
        filial[QStringLiteral("CENTRO")] = novaFilial(QStringLiteral("CENTRO"), QStringLiteral("NORTE"), admNorte);
        filial[QStringLiteral("PORTO")] = novaFilial(QStringLiteral("PORTO"), QStringLiteral("NORTE"), admNorte);
        filial[QStringLiteral("SUL 1")] = novaFilial(QStringLiteral("SUL 1"), QStringLiteral("SUL"), admSul);

        const int regiao =
            id(QStringLiteral("INSERT INTO tbgRegiao (nmRegiao) VALUES ('NORDESTE') RETURNING idRegiao"));
        const int estado = id(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) VALUES ('CE', "
                                             "'CEARÁ', :r) RETURNING idEstado"),
                              {{":r", regiao}});
        for (const char* nome : {"FORTALEZA", "SOBRAL"})
            cidade[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e) RETURNING idCidade"),
                   {{":n", QString::fromLatin1(nome)}, {":e", estado}});
        for (const char* nome : {"FIAT", "VW"})
            marca[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO frtMarca (nmMarca) VALUES (:n) RETURNING idMarca"),
                   {{":n", QString::fromLatin1(nome)}});
        for (const char* nome : {"FURGÃO", "SEDAN"})
            modelo[QString::fromUtf8(nome)] =
                id(QStringLiteral("INSERT INTO frtModelo (nmModelo) VALUES (:n) RETURNING idModelo"),
                   {{":n", QString::fromUtf8(nome)}});
        veiculo({"ABC1234", "FIAT", "FURGÃO", "CENTRO", "FORTALEZA"});
        veiculo({"BRA2E19", "VW", "SEDAN", "PORTO", "SOBRAL"});
        veiculo({"SEM1C00", "FIAT", "FURGÃO", "SUL 1", nullptr});
        veiculo({"NOV0001", "VW", "SEDAN", "PORTO", "SOBRAL"});
        veiculo({"INA0001", "VW", "SEDAN", "CENTRO", "FORTALEZA", 1});
        veiculo({"ALU0001", "FIAT", "SEDAN", "CENTRO", "FORTALEZA", 0, 2});

        servico[QStringLiteral("TRASLADO")] = id(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado,"
                                                                " flTraslado) VALUES ('TRASLADO', 1)"
                                                                " RETURNING idServicoPrestado"));
        servico[QStringLiteral("CORTEJO")] = id(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado,"
                                                               " flTraslado) VALUES ('CORTEJO', 0)"
                                                               " RETURNING idServicoPrestado"));
        carreira[QStringLiteral("JOÃO")] = novaCarreira(QStringLiteral("JOÃO D'ÁVILA"), QVariant());
        carreira[QStringLiteral("PEDRO")] = novaCarreira(QStringLiteral("PEDRO AJUDANTE"), QVariant());

        const int falecido = pessoa(QStringLiteral("JOSÉ FALECIDO"));
        const int solicitante = pessoa(QStringLiteral("MARIA SOLICITANTE"));
        os[1001] = ordem(1001, QStringLiteral("01/03/2024 07:00"), QStringLiteral("CENTRO"), QStringLiteral("PORTO"),
                         falecido, solicitante);
        os[1002] = ordem(1002, QStringLiteral("02/03/2024 10:00"), QStringLiteral("SUL 1"), QStringLiteral("CENTRO"),
                         falecido, solicitante);
        linha({1001, "TRASLADO", "ABC1234", "CENTRO", "01/03/2024 08:00", "01/03/2024 09:30", 30, "JOÃO", "PEDRO"});
        linha({1001, "CORTEJO", "BRA2E19", "PORTO", "01/03/2024 10:00", "01/03/2024 11:00", 5, nullptr, nullptr,
               "FULANO AVULSO"});
        linha({1001, "TRASLADO", "BRA2E19", "PORTO", "03/03/2024 18:00", "03/03/2024 19:00", 12});
        linha({1002, "TRASLADO", "SEM1C00", "SUL 1", "02/03/2024 12:00", "02/03/2024 13:15", 40});
        linha({1002, "TRASLADO", "ABC1234", "CENTRO", "03/03/2024 23:00", "04/03/2024 01:00", 20});
        linha({1002, "TRASLADO", "ABC1234", "CENTRO", "02/03/2024 15:00", "02/03/2024 14:30", 0});
    }

    // The team of the follow-up, beside the fleet: ANA D'ÁVILA, an attendant with three careers
    // (the latest chosen in the list) whose user registered
    // - order 99 opened on 28/02/2024 08:00 at CENTRO for PORTO: a CORTEJO from CENTRO, 28/02
    //   09:00 to 10:00, typed executor "BELTRANO";
    // - order 100 opened on 03/03/2024 09:00 at CENTRO for PORTO: a TRASLADO by JOÃO from CENTRO
    //   across midnight, 03/03 23:00 to 04/03 01:00; a CORTEJO from PORTO, 03/03 10:00 to 11:00,
    //   typed executor "FULANO"; a TRASLADO by PEDRO from CENTRO, 03/03 12:00 to 13:00.
    void equipe()
    {
        const int usuario = pessoa(QStringLiteral("ANA D'ÁVILA"));
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'ana')"), {{":p", usuario}});
        const int ana =
            id(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario) VALUES (:n, :u)"
                              " RETURNING idFuncionario"),
               {{":n", QStringLiteral("ANA D'ÁVILA")}, {":u", usuario}});
        novaCarreiraDe(ana, QDate(2018, 1, 1));
        novaCarreiraDe(ana, QDate(2019, 1, 1));
        carreira[QStringLiteral("ANA")] = novaCarreiraDe(ana, QDate(2021, 1, 1));
        const int falecido = pessoa(QStringLiteral("ANTÔNIO FALECIDO"));
        os[99] = ordem(99, QStringLiteral("28/02/2024 08:00"), QStringLiteral("CENTRO"), QStringLiteral("PORTO"),
                       falecido, falecido, usuario);
        os[100] = ordem(100, QStringLiteral("03/03/2024 09:00"), QStringLiteral("CENTRO"), QStringLiteral("PORTO"),
                        falecido, falecido, usuario);
        linha({99, "CORTEJO", "NOV0001", "CENTRO", "28/02/2024 09:00", "28/02/2024 10:00", 3, nullptr, nullptr,
               "BELTRANO"});
        linha({100, "TRASLADO", "ABC1234", "CENTRO", "03/03/2024 23:00", "04/03/2024 01:00", 8, "JOÃO"});
        linha({100, "CORTEJO", "BRA2E19", "PORTO", "03/03/2024 10:00", "03/03/2024 11:00", 2, nullptr, nullptr,
               "FULANO"});
        linha({100, "TRASLADO", "BRA2E19", "CENTRO", "03/03/2024 12:00", "03/03/2024 13:00", 9, "PEDRO"});
    }

    struct Veiculo {
        const char* placa;
        const char* marca;
        const char* modelo;
        const char* base;
        const char* cidade;
        int inativo = 0;
        int frota = 1;
    };
    void veiculo(const Veiculo& v)
    {
        const QString placa = QString::fromLatin1(v.placa);
        this->veiculos[placa] =
            id(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca, idMarca, idModelo, idFilial, idCidadePlaca,"
                              " flInativo, idTipoFrota) VALUES (:n, :p, :m, :mo, :f, :c, :i, :t) RETURNING idVeiculo"),
               {{":n", placa},
                {":p", placa},
                {":m", marca.value(QString::fromLatin1(v.marca))},
                {":mo", modelo.value(QString::fromUtf8(v.modelo))},
                {":f", filial.value(QString::fromLatin1(v.base))},
                {":c", v.cidade ? QVariant(cidade.value(QString::fromLatin1(v.cidade))) : QVariant()},
                {":i", v.inativo},
                {":t", v.frota}});
    }

    struct Linha {
        int cdOS;
        const char* servico;
        const char* placa;
        const char* prestadora;
        const char* inicio;
        const char* fim;
        int km;
        const char* executante = nullptr;
        const char* ajudante = nullptr;
        const char* digitado = nullptr;
    };
    int linha(const Linha& l)
    {
        const auto carreiraDe = [this](const char* nome) {
            return nome ? QVariant(carreira.value(QString::fromUtf8(nome))) : QVariant();
        };
        return id(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idVeiculo,"
                                 " idFilialPrestadora, dtHrInicioVeiculo, dtHrFimVeiculo, qtServicoPrestado,"
                                 " idCarreiraExecutante, idCarreiraAjudante, nmExecutante, idUsuarioCadastro,"
                                 " dsDe, dsPara)"
                                 " VALUES (:os, :sp, :v, :f, :i, :fim, :km, :e, :a, :d, :u, 'HOSPITAL', 'VELÓRIO')"
                                 " RETURNING idServicoPrestadoOS"),
                  {{":os", os.value(l.cdOS)},
                   {":sp", servico.value(QString::fromLatin1(l.servico))},
                   {":v", veiculos.value(QString::fromLatin1(l.placa))},
                   {":f", filial.value(QString::fromLatin1(l.prestadora))},
                   {":i", instante(l.inicio)},
                   {":fim", instante(l.fim)},
                   {":km", l.km},
                   {":e", carreiraDe(l.executante)},
                   {":a", carreiraDe(l.ajudante)},
                   {":d", l.digitado ? QVariant(QString::fromLatin1(l.digitado)) : QVariant()},
                   {":u", admin}});
    }

    int ordem(int cdOS, const QString& quando, const QString& cadastro, const QString& destino, int falecido,
              int solicitante, int usuario = 0)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaFalecida, idPessoaSolicitante,"
                                 " idFilialCadastro, idFilialDestino, idUsuarioCadastro)"
                                 " VALUES (:cd, :dt, 1, :fal, :sol, :cad, :dest, :u) RETURNING idOS"),
                  {{":cd", cdOS},
                   {":dt", QDateTime::fromString(quando, QStringLiteral("dd/MM/yyyy HH:mm"))},
                   {":fal", falecido},
                   {":sol", solicitante},
                   {":cad", filial.value(cadastro)},
                   {":dest", filial.value(destino)},
                   {":u", usuario ? usuario : admin}});
    }

    // An employee with one running career; `usuario`: the system user the employee is.
    int novaCarreira(const QString& nome, const QVariant& usuario)
    {
        const int funcionario =
            id(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario) VALUES (:n, :u)"
                              " RETURNING idFuncionario"),
               {{":n", nome}, {":u", usuario}});
        return novaCarreiraDe(funcionario, QDate(2020, 1, 1));
    }
    int novaCarreiraDe(int funcionario, const QDate& inicio)
    {
        return id(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, dtInicioCarreira) VALUES (:f, :d)"
                                 " RETURNING idCarreira"),
                  {{":f", funcionario}, {":d", inicio}});
    }

    int pessoa(const QString& nome)
    {
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1)"
                                        " RETURNING idPessoa"),
                         {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:p)"), {{":p", p}});
        return p;
    }

    static QDateTime instante(const char* texto)
    {
        return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy HH:mm"));
    }

    int administrativa(const QString& nome, const QString& nomeRegional)
    {
        return id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional)"
                                 " VALUES (:n, :r) RETURNING idFilialAdministrativa"),
                  {{":n", nome}, {":r", regional.value(nomeRegional)}});
    }
    // A branch the administrator sees.
    int novaFilial(const QString& nome, const QString& nomeRegional, int adm)
    {
        const int f = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, idFilialAdministrativa)"
                                        " VALUES (:n, :r, :a) RETURNING idFilial"),
                         {{":n", nome}, {":r", regional.value(nomeRegional)}, {":a", adm}});
        db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                  {{":u", admin}, {":f", f}});
        return f;
    }

    int id(const QString& sql, const db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    int admin = 0;
    QMap<QString, int> regional, filial, cidade, marca, modelo, veiculos, servico, carreira;
    QMap<int, int> os;
};

} // namespace exq::test
