#pragma once

// What the tests of a report screen moved to the frame's background reading share: the screen's
// "Visualizar" watched, and the same rows laid out at once the way the screen read them before.

#include "core/frames/ReportScreen.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace exq::test {

// Closes every preview as FechaPrevias does, keeping the figures of the last one.
struct FigurasDasPrevias {
    QStringList figuras;
    FechaPrevias previas{[this](exq::report::ReportPreview& p) { figuras = FigurasDoDocumento(p.document()); }};
};

// Clicks the screen's "Visualizar": exactly one more preview opens, no message shows, and the
// report is laid out in the background.
template <class Tela>::testing::AssertionResult VisualizaEmSegundoPlano(Tela& tela, const FechaPrevias& previas)
{
    const int antes = previas.abertas;
    resetDialogs();
    tela.btnVisualizar->click();
    if (!dialogs().messages().isEmpty())
        return ::testing::AssertionFailure() << "message: " << dialogs().messages().join(u'\n').toStdString();
    if (previas.abertas != antes + 1)
        return ::testing::AssertionFailure() << previas.abertas - antes << " previews opened";
    if (!tela.relatorio() || !tela.relatorio()->laysOutInBackground())
        return ::testing::AssertionFailure() << "the report was not laid out in the background";
    return ::testing::AssertionSuccess();
}

// The figures of the template `modelo` laid out at once on this thread from the datasets `liga`
// binds, with the frame's common variables and each of `variaveis` blank.
inline QStringList FigurasLidasDeUmaVez(const QString& modelo, std::initializer_list<const char*> variaveis,
                                        const std::function<void(exq::report::Report&)>& liga)
{
    exq::report::Report relatorio;
    relatorio.load(modelo);
    exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
    for (const char* variavel : variaveis)
        relatorio.setVariable(QString::fromLatin1(variavel), QStringLiteral("''"));
    liga(relatorio);
    return FigurasDoDocumento(relatorio.prepare());
}

} // namespace exq::test
