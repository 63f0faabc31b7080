/*
 * Keeps a chain of combos consistent by refilling levels from the top down, each from keys read
 * off the combos above it. A user's choice reaches recarregaAbaixo through the connection made in
 * liga, while inicia and posiciona raise posicionando_ so that the changes they cause do not start
 * that path again. Levels must be added top first, and inicia must fill level 0 before posiciona,
 * which does not refill it.
 */
#include "core/widgets/ComboCascade.h"

#include "platform/db/SqlValue.h"

namespace exq {

ComboCascade::ComboCascade(QObject* parent) : QObject(parent) {}

void ComboCascade::adiciona(QueryCombo* combo, const QString& sql, const QString& campoChave, const QString& campoTexto,
                            const QString& parametroPai)
{
    niveis_.append({combo, sql, campoChave, campoTexto, parametroPai, {}});
    liga(niveis() - 1);
}

void ComboCascade::adiciona(QueryCombo* combo, MontaConsulta monta, const QString& campoChave,
                            const QString& campoTexto)
{
    niveis_.append({combo, {}, campoChave, campoTexto, {}, std::move(monta)});
    liga(niveis() - 1);
}

void ComboCascade::liga(int nivel)
{
    // Only the user's choice refills here: posiciona refills in its own order.
    connect(niveis_.at(nivel).combo, &QComboBox::currentIndexChanged, this, [this, nivel] {
        if (!posicionando_)
            recarregaAbaixo(nivel);
    });
}

void ComboCascade::preenche(int nivel)
{
    const Nivel& n = niveis_.at(nivel);
    // A set monta marks a level that builds its own statement; it is called even at level 0, with
    // an empty key list.
    if (n.monta) {
        QList<QVariant> acima;
        for (int i = 0; i < nivel; ++i)
            acima << niveis_.at(i).combo->Chave();
        const Consulta c = n.monta(acima);
        n.combo->Preenche(c.sql, c.params, n.campoChave, n.campoTexto);
        return;
    }
    if (nivel == 0) {
        n.combo->Preenche(n.sql, {}, n.campoChave, n.campoTexto);
        return;
    }
    const QVariant pai = niveis_.at(nivel - 1).combo->Chave();
    if (exq::db::isNull(pai))
        n.combo->Esvazia();
    else
        n.combo->Preenche(n.sql, {{n.parametroPai, pai}}, n.campoChave, n.campoTexto);
}

void ComboCascade::recarregaAbaixo(int nivel)
{
    // Ascending order matters: each fill reads the key its parent has just been left on.
    for (int abaixo = nivel + 1; abaixo < niveis(); ++abaixo) {
        preenche(abaixo);
        Q_EMIT Recarregado(abaixo);
    }
}

void ComboCascade::inicia()
{
    if (niveis_.isEmpty())
        return;
    posicionando_ = true;
    preenche(0);
    recarregaAbaixo(0);
    posicionando_ = false;
}

int ComboCascade::posiciona(const QList<QVariant>& chaves)
{
    int tomadas = 0;
    posicionando_ = true;
    bool valido = true;
    // Once one key fails, later keys are not tried. With three levels and keys {5, 99}, where 99
    // is not listed, level 0 takes 5, the other two are refilled but left without a key, and the
    // result is 1.
    for (int nivel = 0; nivel < niveis(); ++nivel) {
        if (nivel > 0)
            preenche(nivel);
        QueryCombo* combo = niveis_.at(nivel).combo;
        if (valido && nivel < chaves.size() && combo->setChave(chaves.at(nivel)))
            ++tomadas;
        else {
            valido = false;
            combo->setChave(QVariant());
        }
    }
    posicionando_ = false;
    return tomadas;
}

QList<QVariant> ComboCascade::chaves() const
{
    QList<QVariant> lista;
    for (const Nivel& n : niveis_)
        lista << n.combo->Chave();
    return lista;
}

} // namespace exq
