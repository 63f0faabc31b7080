#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace exq::registries {

// One text looked for inside existing names, and how many typed words it holds: a longer
// match says more, so it sorts first.
struct CandidatoSemelhante {
    QString texto;
    int tamanho = 0;
    bool operator==(const CandidatoSemelhante&) const = default;
};

// The texts that make a typed name look like an existing one. The phrases come first: the
// first n words for n from the number of words down to 2, every word kept. Then the single
// words, after taking out the first occurrence (any letter case) of each ignored word in the
// order given; a second occurrence of an ignored word stays a candidate. Runs of blanks
// separate words. A name of ignored words only gives no candidate.
QList<CandidatoSemelhante> CandidatosSemelhantes(const QString& nome, const QStringList& ignoradas);

// The ignored words of each level.
const QStringList& PalavrasIgnoradasCidadeBairro();
const QStringList& PalavrasIgnoradasLogradouro();

} // namespace exq::registries
