#pragma once

#include "core/widgets/ComboCascade.h"

#include <QList>
#include <QObject>

namespace exq {
class QueryCombo;
}

namespace exq::reports {

// The place filters of a report, chained from the top: companies, coordinators, regionals,
// administrative branches and branches, each a combo with its "all" entry (key 0 for the
// statement, see ReportFilter::escolha). A screen passes the lists it has, in that order; a
// list it lacks narrows nothing.
//
// Each list holds only what the signed-in user may see (segVisibilidadeFilial) and what the
// choices above it leave: a branch the user does not see, or a deactivated one, is never
// listed, and a company, coordinator, regional or administrative branch only when at least one
// such branch lies under it. Companies, regionals and administrative branches out of use are
// left out. The administrative branches are narrowed by their own company, coordinator and
// regional; the other lists by those of their branches. A choice refills every list below it,
// each back on its "all" entry. Several branch lists ("Filial:", "Filial da Venda:") list the
// same branches; the first is the level, the others follow it.
//   CascataDeFiliais::Listas l;
//   l.empresas = cbbEmpresa; l.regionais = cbbRegional; l.filiais = {cbbFilial};
//   lugares = new CascataDeFiliais(l, this);
//   lugares->Monta();                      // in PrimeiraExibicao
//   filtro.escolha("F.idEmpresa", lugares->Empresa());
class CascataDeFiliais : public QObject {
    Q_OBJECT
public:
    struct Listas {
        QueryCombo* empresas = nullptr;
        QueryCombo* coordenadores = nullptr;
        QueryCombo* regionais = nullptr;
        QueryCombo* filiaisAdministrativas = nullptr;
        QList<QueryCombo*> filiais;
    };

    // A combo without an "all" entry gets the system's text ("-- TODAS AS EMPRESAS --", ...);
    // a screen whose text differs sets it on the combo first (QueryCombo::setEntradaNula).
    explicit CascataDeFiliais(const Listas& listas, QObject* parent = nullptr);

    // Fills every list for the signed-in user, each on its "all" entry.
    void Monta();

    // The chosen key of each list; 0 for its "all" entry or a list the screen lacks.
    int Empresa() const;
    int Coordenador() const;
    int Regional() const;
    int FilialAdministrativa() const;
    int Filial(int lista = 0) const;

Q_SIGNALS:
    // The branch lists were refilled (a list that depends on the branches follows them).
    void FiliaisRecarregadas();

private:
    enum class Papel { Empresa, Coordenador, Regional, FilialAdministrativa, Filial };
    ComboCascade::Consulta Consulta(Papel papel, const QList<QVariant>& acima) const;
    void SegueFilial();
    static int Chave(const QueryCombo* combo);

    Listas listas_;
    QList<Papel> papeis_;
    ComboCascade cascata_;
    int nivelFilial_ = -1;
    bool montando_ = false;
};

} // namespace exq::reports
