#pragma once

// Branch contingency in the side-bar monitors' test main window: contingency rows written through
// the registry's procedure, branch coordinators, group members and orders with burial dates.
#include "core/NumericEdits.h"
#include "platform/db/Procedures.h"
#include "supervision/screens/ufrmCadContingencia.h"
#include "tests/supervision/MonitoresFixture.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <optional>

class ContingenciaTest : public MonitoresTest {
protected:
    // A contingency row through the registry's procedure; its key.
    int cadastra(int idFilial, int qtSuportada, int qtAlerta, const QString& emails = QString())
    {
        exq::db::StoredProc sp(db(), QStringLiteral("SPIfunContingencia"));
        sp.setParam(QStringLiteral("@idFilial"), idFilial)
            .setParam(QStringLiteral("@qtSuportada"), qtSuportada)
            .setParam(QStringLiteral("@qtAlerta"), qtAlerta)
            .setParam(QStringLiteral("@dsEmailAlerta"), emails);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1) << sp.output(QStringLiteral("Motivo")).toString().toStdString();
        return sp.output(QStringLiteral("idContingencia")).toInt();
    }
    // A coordinator (a natural person) of the given branches; its person's key.
    int coordenador(const QList<int>& filiais, int idPessoa = 0)
    {
        if (idPessoa == 0) {
            idPessoa = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                  "('COORDENADOR', 1) RETURNING idPessoa"))
                           .toInt();
            db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:p)"), {{":p", idPessoa}});
        }
        const int id = db().scalar(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica, flAtivo) VALUES (:p, 1) "
                                                  "RETURNING idCoordenador"),
                                   {{":p", idPessoa}})
                           .toInt();
        for (int f : filiais)
            db().exec(QStringLiteral("UPDATE tbgFilial SET idCoordenador = :c WHERE idFilial = :f"),
                      {{":c", id}, {":f", f}});
        return idPessoa;
    }
    // The signed-in administrator in a group with this key (created when missing).
    void noGrupo(int idGrupo)
    {
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM segGrupo WHERE idGrupo = :g"), {{":g", idGrupo}})
                .toInt() == 0)
            db().exec(QStringLiteral("INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (:g, 'SUPERVISÃO')"),
                      {{":g", idGrupo}});
        db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
                  {{":p", idUsuario}, {":g", idGrupo}});
    }
    // An order registered by the branch, with or without a burial date.
    void servico(int idFilial, const QDateTime& dtOS, const std::optional<QDateTime>& dtSepultamento)
    {
        const int idOS = ordem({.cdOS = ++cdOS_, .dtOS = dtOS, .idFilialCadastro = idFilial});
        db().exec(QStringLiteral("UPDATE funOS SET dtSepultamento = :s WHERE idOS = :os"),
                  {{":s", dtSepultamento ? QVariant(*dtSepultamento) : QVariant()}, {":os", idOS}});
    }
    void servicos(int idFilial, int quantos)
    {
        for (int i = 0; i < quantos; ++i)
            servico(idFilial, agora(), agora().addDays(1));
    }
    // The shown row of a branch: its three counts as shown and its ball (-1: none).
    struct Linha {
        QStringList numeros;
        int imagem;
    };
    static std::optional<Linha> linha(const QTreeView* lista, const QString& filial)
    {
        const LinhaDaLista item = linhaDe(lista, 0, filial);
        if (!item)
            return std::nullopt;
        const QVariant img = item.dado(0, exq::supervision::MonitorLateral::kPapelImagem);
        return Linha{{item.text(1), item.text(2), item.text(3)}, img.isValid() ? img.toInt() : -1};
    }
    static QStringList combo(const QComboBox* cbb)
    {
        QStringList itens;
        for (int i = 0; i < cbb->count(); ++i)
            itens << cbb->itemText(i);
        return itens;
    }
    // The branches of the monitor's combo after its first item, whatever the engine's collation.
    static QStringList filiaisDoCombo(const QComboBox* cbb)
    {
        EXPECT_EQ(cbb->itemText(0), QStringLiteral("-- TODAS AS FILIAIS --"));
        QStringList itens = combo(cbb).mid(1);
        itens.sort(Qt::CaseInsensitive);
        return itens;
    }
    static void sai(QWidget* campo, Qt::FocusReason razao = Qt::TabFocusReason)
    {
        QFocusEvent saida(QEvent::FocusOut, razao);
        QApplication::sendEvent(campo, &saida);
    }
    QDateTime dia(int dias, int hora = 10, int minuto = 0) const
    {
        return QDateTime(agora().date().addDays(dias), QTime(hora, minuto));
    }

    int cdOS_ = 0;
};
