/*
 * Builds the SQL behind a report's chained place filters and keeps the combos in step with one
 * another. The constructor registers a cascade level for each combo the screen has, recording its
 * role in papeis_ at the same index, so the keys the cascade hands to Consulta can be matched to
 * columns by position. Monta then does the first fill. Later refills of the branch level come back
 * through the Recarregado signal to SegueFilial, which copies that level's list into the extra
 * branch combos and announces it.
 */
#include "core/frames/CascataDeFiliais.h"

#include "core/Local.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"

namespace exq::reports {

namespace {

// A branch the user sees and that is in use, tied to the listed row by `ligacao`.
QString filialVisivel(const QString& ligacao, const QString& restricoes)
{
    // EXISTS keeps one row per company, coordinator or regional however many of its branches
    // match, where a plain join would repeat it. A null flDesativada counts as in use.
    // `restricoes` is either empty or starts with " AND ", so it can be appended straight after
    // `ligacao`.
    return QStringLiteral("EXISTS (SELECT 1 FROM tbgFilial F"
                          " JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial AND VF.idUsuario = :usuario"
                          " WHERE COALESCE(F.flDesativada, 0) = 0 AND ") +
           ligacao + restricoes + u')';
}

} // namespace

CascataDeFiliais::CascataDeFiliais(const Listas& listas, QObject* parent) : QObject(parent), listas_(listas)
{
    // The order of this table is the order of the levels, so a row can be narrowed only by rows
    // before it. `value(0)` yields a null pointer when the screen passes no branch list, and the
    // loop below then skips that level.
    const struct {
        QueryCombo* combo;
        Papel papel;
        const char* todas;
        const char* chave;
        const char* texto;
    } niveis[] = {
        {listas.empresas, Papel::Empresa, "-- TODAS AS EMPRESAS --", "idEmpresa", "nmRazaoSocial"},
        {listas.coordenadores, Papel::Coordenador, "-- TODAS OS COORDENADORES --", "idCoordenador", "nmPessoa"},
        {listas.regionais, Papel::Regional, "-- TODAS AS REGIONAIS --", "idRegional", "nmRegional"},
        {listas.filiaisAdministrativas, Papel::FilialAdministrativa, "-- TODAS AS FILIAIS ADM. --",
         "idFilialAdministrativa", "nmFilialAdministrativa"},
        {listas.filiais.value(0), Papel::Filial, "-- TODAS AS FILIAIS --", "idFilial", "nmFilial"},
    };
    for (const auto& n : niveis) {
        if (!n.combo)
            continue;
        if (!n.combo->temEntradaNula())
            n.combo->setEntradaNula(QString::fromUtf8(n.todas));
        // Copied because the lambda below runs long after this local table is gone.
        const Papel papel = n.papel;
        // The size before the append is the index this level is about to get. With only companies
        // and branches, papeis_ ends as {Empresa, Filial} and nivelFilial_ is 1.
        if (papel == Papel::Filial)
            nivelFilial_ = static_cast<int>(papeis_.size());
        papeis_ << papel;
        cascata_.adiciona(
            n.combo, [this, papel](const QList<QVariant>& acima) { return Consulta(papel, acima); },
            QString::fromLatin1(n.chave), QString::fromLatin1(n.texto));
    }
    // The further branch combos are not cascade levels, so choosing in one narrows nothing. Only
    // the first entry of the list may be null.
    for (qsizetype i = 1; i < listas.filiais.size(); ++i) {
        if (!listas.filiais[i]->temEntradaNula())
            listas.filiais[i]->setEntradaNula(QStringLiteral("-- TODAS AS FILIAIS --"));
    }
    connect(&cascata_, &ComboCascade::Recarregado, this, [this](int nivel) {
        if (nivel == nivelFilial_ && !montando_)
            SegueFilial();
    });
}

// `acima` holds the keys of the levels above, topmost first, with null for an "all" entry. The
// first selected column is the key and the second the text, under the names given to `adiciona` in
// the constructor.
ComboCascade::Consulta CascataDeFiliais::Consulta(Papel papel, const QList<QVariant>& acima) const
{
    ComboCascade::Consulta c;
    c.params.add(QStringLiteral(":usuario"), Local ? Local->idUsuario : 0);
    // The choices above, each as a condition on the columns `coluna` names for this list.
    const auto restricoes = [&](const std::function<QString(Papel)>& coluna) {
        QString texto;
        for (qsizetype i = 0; i < acima.size(); ++i) {
            if (exq::db::isNull(acima[i]))
                continue;
            // The number is the level's index, not a running count. For companies on "all" and
            // regional 4 chosen, acima is {null, 4} and the result is " AND F.idRegional =
            // :acima1".
            const QString nome = QStringLiteral(":acima%1").arg(i);
            texto += QStringLiteral(" AND %1 = %2").arg(coluna(papeis_[i]), nome);
            c.params.add(nome, acima[i]);
        }
        return texto;
    };
    const auto daFilial = [](Papel p) {
        switch (p) {
        case Papel::Empresa:
            return QStringLiteral("F.idEmpresa");
        case Papel::Coordenador:
            return QStringLiteral("F.idCoordenador");
        case Papel::Regional:
            return QStringLiteral("F.idRegional");
        case Papel::FilialAdministrativa:
            return QStringLiteral("F.idFilialAdministrativa");
        case Papel::Filial:
            break;
        }
        // Reached only for Filial, which is the last level and so never stands above another.
        return QStringLiteral("F.idFilial");
    };
    switch (papel) {
    case Papel::Empresa:
        c.sql = QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E WHERE E.flDesativado = 0 AND ") +
                filialVisivel(QStringLiteral("F.idEmpresa = E.idEmpresa"), restricoes(daFilial)) +
                QStringLiteral(" ORDER BY E.nmRazaoSocial, E.idEmpresa");
        break;
    case Papel::Coordenador:
        c.sql = QStringLiteral("SELECT CO.idCoordenador, P.nmPessoa FROM tbgCoordenador CO"
                               " JOIN tbgPessoa P ON P.idPessoa = CO.idPessoaFisica WHERE CO.flAtivo = 1 AND ") +
                filialVisivel(QStringLiteral("F.idCoordenador = CO.idCoordenador"), restricoes(daFilial)) +
                QStringLiteral(" ORDER BY P.nmPessoa, CO.idCoordenador");
        break;
    case Papel::Regional:
        c.sql = QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R WHERE R.flDesativada = 0 AND ") +
                filialVisivel(QStringLiteral("F.idRegional = R.idRegional"), restricoes(daFilial)) +
                QStringLiteral(" ORDER BY R.nmRegional, R.idRegional");
        break;
    case Papel::FilialAdministrativa: {
        // Narrowed by its own company, coordinator and regional.
        const QString proprias = restricoes([](Papel p) {
            switch (p) {
            case Papel::Empresa:
                return QStringLiteral("FA.idEmpresa");
            case Papel::Coordenador:
                return QStringLiteral("FA.idCoordenador");
            default:
                return QStringLiteral("FA.idRegional");
            }
        });
        // The choices above are already applied to the FA columns, so the EXISTS test gets no
        // restrictions and asks only for one visible branch under the row.
        c.sql = QStringLiteral("SELECT FA.idFilialAdministrativa, FA.nmFilialAdministrativa"
                               " FROM tbgFilialAdministrativa FA WHERE FA.flDesativada = 0") +
                proprias + QStringLiteral(" AND ") +
                filialVisivel(QStringLiteral("F.idFilialAdministrativa = FA.idFilialAdministrativa"), QString()) +
                QStringLiteral(" ORDER BY FA.nmFilialAdministrativa, FA.idFilialAdministrativa");
        break;
    }
    case Papel::Filial:
        c.sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                               " JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial AND VF.idUsuario = :usuario"
                               " WHERE COALESCE(F.flDesativada, 0) = 0") +
                restricoes(daFilial) + QStringLiteral(" ORDER BY F.nmFilial, F.idFilial");
        break;
    }
    return c;
}

void CascataDeFiliais::Monta()
{
    // While this is set, the Recarregado handler does nothing, so the first fill updates the extra
    // branch combos and emits FiliaisRecarregadas once, through the call at the end.
    montando_ = true;
    cascata_.inicia();
    montando_ = false;
    SegueFilial();
}

void CascataDeFiliais::SegueFilial()
{
    if (nivelFilial_ >= 0 && listas_.filiais.size() > 1) {
        // Only the keys above the branch level are passed, so the branch chosen in the first combo
        // does not restrict the others.
        const ComboCascade::Consulta c = Consulta(Papel::Filial, cascata_.chaves().mid(0, nivelFilial_));
        for (qsizetype i = 1; i < listas_.filiais.size(); ++i)
            listas_.filiais[i]->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    }
    // Emitted even when the screen has one branch combo or none.
    Q_EMIT FiliaisRecarregadas();
}

int CascataDeFiliais::Chave(const QueryCombo* combo)
{
    if (!combo)
        return 0;
    const QVariant chave = combo->Chave();
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

int CascataDeFiliais::Empresa() const
{
    return Chave(listas_.empresas);
}

int CascataDeFiliais::Coordenador() const
{
    return Chave(listas_.coordenadores);
}

int CascataDeFiliais::Regional() const
{
    return Chave(listas_.regionais);
}

int CascataDeFiliais::FilialAdministrativa() const
{
    return Chave(listas_.filiaisAdministrativas);
}

// An index outside the list gives a null pointer, which Chave turns into 0, the same answer as for
// "all".
int CascataDeFiliais::Filial(int lista) const
{
    return Chave(listas_.filiais.value(lista));
}

} // namespace exq::reports
