#pragma once

// What a test of a screen's reading off the window's thread needs: a table whose every reading
// runs until its statement is interrupted, a user who watches the reading's progress line (and
// one who presses its "Cancelar" as soon as it shows), and a table the database refuses to read.
#include "platform/db/Connection.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace exq::test {

// While it lives, the table `tabela` is kept under another name (`guardada()`), given back after.
class TabelaGuardada {
public:
    TabelaGuardada(exq::db::Connection& conexao, const QString& tabela)
        : conexao_(conexao), tabela_(tabela), guardada_(tabela + QStringLiteral("_guardada"))
    {
        conexao_.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tabela_, guardada_));
    }
    ~TabelaGuardada() { conexao_.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(guardada_, tabela_)); }
    TabelaGuardada(const TabelaGuardada&) = delete;
    TabelaGuardada& operator=(const TabelaGuardada&) = delete;

    const QString& guardada() const { return guardada_; }

private:
    exq::db::Connection& conexao_;
    QString tabela_;
    QString guardada_;
};

// While it lives, `tabela` is a view of the same name over the table (kept under another name
// and given back after) whose reading never ends: PostgreSQL sleeps, SQLite counts without end.
// Only another connection should read it (the program's own would wait for ever): the database
// must be one another connection reaches (SQLite on disk).
class TabelaSemFim {
public:
    TabelaSemFim(exq::db::Connection& conexao, const QString& tabela)
        : conexao_(conexao), tabela_(tabela), guardada_(conexao, tabela)
    {
        const QString semFim =
            conexao.engine() == exq::db::Engine::Postgres
                ? QStringLiteral("(SELECT count(*) FROM pg_sleep(600)) > 0")
                : QStringLiteral("(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < "
                                 "4000000000) SELECT max(n) FROM c) > 0");
        conexao_.exec(
            QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2 WHERE %3").arg(tabela_, guardada_.guardada(), semFim));
    }
    // The view goes first; the table comes back as `guardada_` goes.
    ~TabelaSemFim() { conexao_.exec(QStringLiteral("DROP VIEW %1").arg(tabela_)); }
    TabelaSemFim(const TabelaSemFim&) = delete;
    TabelaSemFim& operator=(const TabelaSemFim&) = delete;

private:
    exq::db::Connection& conexao_;
    QString tabela_;
    TabelaGuardada guardada_;
};

// While it lives, calls `acao` with the progress line of a report's reading each time it finds
// that line showing (every 10 ms of the window's turns), as a user watching the screen would.
class NaLinhaDeLeitura {
public:
    explicit NaLinhaDeLeitura(std::function<void(QProgressDialog& linha)> acao)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [acao = std::move(acao)] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* linha = qobject_cast<QProgressDialog*>(w);
                if (linha && linha->isVisible() && linha->objectName() == QLatin1String("prgLeituraDoRelatorio"))
                    acao(*linha);
            }
        });
        timer_.start();
    }
    // Stops watching before the end of its scope.
    void para() { timer_.stop(); }

private:
    QTimer timer_;
};

// While it lives, presses "Cancelar" on the progress line of a report's reading as soon as it
// shows, as the user would; counts the lines cancelled and keeps the last one's text.
class CancelaLeitura {
public:
    CancelaLeitura()
        : usuario_([this](QProgressDialog& linha) {
              auto* cancelar = linha.findChild<QPushButton*>();
              if (!cancelar || cancelar->text() != QLatin1String("Cancelar"))
                  return;
              ++canceladas;
              texto = linha.labelText();
              QTest::mouseClick(cancelar, Qt::LeftButton);
          })
    {
    }

    int canceladas = 0;
    QString texto;

private:
    NaLinhaDeLeitura usuario_;
};

// Runs `acao` with `tabela` away (renamed, so that the database refuses every statement reading
// it; put back after, also when the action stops early), and checks that it showed the program's
// error box, as for any statement the database refuses: one message since the dialogs were last
// reset, beginning "ACONTECEU UM ERRO", with the error icon.
inline ::testing::AssertionResult ErroSemATabela(exq::db::Connection& conexao, const QString& tabela,
                                                 const std::function<void()>& acao)
{
    {
        const TabelaGuardada fora(conexao, tabela);
        acao();
    }
    const QStringList mensagens = dialogs().messages();
    if (mensagens.size() != 1)
        return ::testing::AssertionFailure()
               << mensagens.size() << " messages: " << mensagens.join(u'\n').toStdString();
    if (!mensagens.first().startsWith(QStringLiteral("ACONTECEU UM ERRO")))
        return ::testing::AssertionFailure() << "not the program's error: " << mensagens.first().toStdString();
    if (dialogs().shown.last().icon != exq::DialogService::Icon::Error)
        return ::testing::AssertionFailure() << "not the error icon: " << mensagens.first().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace exq::test
