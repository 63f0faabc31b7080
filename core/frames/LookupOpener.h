#pragma once

#include "core/Geral.h"
#include "core/ufrmSimples.h"
#include "platform/db/DbError.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Opening a registry screen as a lookup that hands a key back.
//
// The opener creates the screen (by class name, through the screen table), lets the caller
// set the screen's public fields before it is shown (ChaveID, LocalizaID, Inclui,
// flCPFObrigatorio...), shows it modally and gives the chosen key back only when the screen
// closed with OK: a row chosen with OK, a double click or Enter, or a record saved in lookup
// mode. Cancel, Esc or closing the window give nothing. The screen is released afterwards;
// `escolhida` runs before that, while its list query is still on the chosen row.
//
//   auto chave = exq::frames::AbreConsulta<TfrmCadPessoaFisica>(
//       QStringLiteral("TfrmCadPessoaFisica"),
//       [&](TfrmCadPessoaFisica& tela) { tela.ChaveID = idPessoa; tela.LocalizaID = true; },
//       {.posicao = exq::frames::PosicaoDaConsulta(this)},
//       [&](TfrmCadPessoaFisica& tela) { nome = tela.QRY->FieldByName("nmPessoa").toString(); });
//   if (chave) idPessoa = *chave;
namespace exq::frames {

struct OpcoesConsulta {
    bool consulta = false;         // search only: no toolbar, no data tab
    std::optional<QPoint> posicao; // the screen's top-left corner; none: centred as designed
};

// The place the registries' openers give a lookup: their client origin, 25 pixels right.
QPoint PosicaoDaConsulta(const QWidget* abridor, int direita = 25, int abaixo = 0);

// The screen `classe` created as a lookup (Secundaria set, Consulta as asked), not shown yet.
// An unknown class, or one that is not a registry screen, throws exq::db::DbError.
// It belongs to the window it is opened from, which takes it along when it goes: its opener
// never deletes it outright but hands it to LiberaConsulta once done with it.
TfrmSimples* CriaTelaDeConsulta(const QString& classe, bool consulta);

// Releases a lookup once the events still addressed to it are done, unless its window already
// took it along.
void LiberaConsulta(const QPointer<TfrmSimples>& tela);

// Shows a lookup created by CriaTelaDeConsulta modally; the chosen key on OK, nothing otherwise.
// The screen is not released.
std::optional<int> MostraConsulta(TfrmSimples& tela);

// Creates, prepares, shows and releases; see above.
std::optional<int> AbreConsulta(const QString& classe, const std::function<void(TfrmSimples&)>& prepara,
                                const OpcoesConsulta& opcoes = {},
                                const std::function<void(TfrmSimples&)>& escolhida = {});

// The same with the screen's own class, so the caller reaches its public fields. A screen of
// another class throws exq::db::DbError.
template <class Tela>
std::optional<int> AbreConsulta(const QString& classe, const std::function<void(Tela&)>& prepara,
                                const OpcoesConsulta& opcoes = {}, const std::function<void(Tela&)>& escolhida = {})
{
    auto comoTela = [classe](TfrmSimples& tela) -> Tela& {
        auto* propria = dynamic_cast<Tela*>(&tela);
        if (!propria)
            throw exq::db::DbError(QStringLiteral("A janela %1 não é da classe esperada.").arg(classe));
        return *propria;
    };
    return AbreConsulta(
        classe,
        [&](TfrmSimples& tela) {
            Tela& propria = comoTela(tela);
            if (prepara)
                prepara(propria);
        },
        opcoes,
        [&](TfrmSimples& tela) {
            if (escolhida)
                escolhida(comoTela(tela));
        });
}

} // namespace exq::frames
