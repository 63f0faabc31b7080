#pragma once

// What the tests of report screens do over and over: read a statement's rows as texts, read and
// set the screen's lists, run the screen to its preview and read the report back from its PDF.
#include "core/frames/ReportScreen.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace exq::test {

// The rows of a statement, one text per row.
inline QStringList linhasDe(db::Connection& db, const reports::ComandoSql& c,
                            const std::function<QString(db::Query&)>& linha)
{
    QStringList saida;
    db::Query q(db, c.sql, c.params);
    while (q.next())
        saida << linha(q);
    return saida;
}

// The items of a combo or a list, in order.
inline QStringList textosDe(const QComboBox* combo)
{
    QStringList saida;
    for (int i = 0; i < combo->count(); ++i)
        saida << combo->itemText(i);
    return saida;
}
inline QStringList textosDe(const QListWidget* lista)
{
    QStringList saida;
    for (int i = 0; i < lista->count(); ++i)
        saida << lista->item(i)->text();
    return saida;
}
// The items of a check list with a "*" before each ticked one.
inline QStringList marcasDe(const QListWidget* lista)
{
    QStringList saida;
    for (int i = 0; i < lista->count(); ++i)
        saida << (lista->item(i)->checkState() == Qt::Checked ? QStringLiteral("*") : QString()) +
                     lista->item(i)->text();
    return saida;
}

// Chooses the item of that text; a test fails when the combo lacks it.
inline void escolhe(QComboBox* combo, const QString& texto)
{
    const int indice = combo->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    combo->setCurrentIndex(indice);
}
// Ticks the item of that text; a test fails unless exactly one has it.
inline void marca(QListWidget* lista, const QString& texto)
{
    const auto achados = lista->findItems(texto, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << texto.toStdString();
    achados.first()->setCheckState(Qt::Checked);
}

// A report's text as its PDF reads; empty without a report or when the file cannot be written.
inline QString textoDoPdf(const exq::report::Report* relatorio)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    if (!relatorio || !relatorio->exportTo(exq::report::ExportFormat::Pdf, pdf))
        return {};
    return report::pdfText(pdf);
}

// Runs the screen to the preview and gives the report's text as its PDF reads; with `abertas`,
// how many previews opened.
inline QString pdfDaPrevia(reports::ReportScreen& tela, const std::function<void()>& visualizar, int* abertas = nullptr)
{
    FechaPrevias previas;
    visualizar();
    if (abertas)
        *abertas = previas.abertas;
    return textoDoPdf(tela.relatorio());
}

// Each text expected stands in the report's text.
inline void contem(const QString& texto, const QStringList& esperados)
{
    for (const QString& esperado : esperados)
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

} // namespace exq::test
