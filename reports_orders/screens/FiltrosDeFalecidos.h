#pragma once

// What the deceased reports' screens share: their filter lists, the conditions of attendance
// and of insurer orders, and the sources of an order with its deceased, branches, regional,
// coordinator and company.
#include "core/frames/ReportFilter.h"

#include <QList>
#include <QString>
#include <initializer_list>

class QWidget;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

namespace exq::reports_orders::falecidos {

// "Tipo de Atendimento": "Presencial", "Por Telefone", "Ambos".
extern const QList<exq::reports::Condicao> kTipoAtendimento;
// Only orders whose applicant is a company (an insurer).
extern const exq::reports::Condicao kSeguradora;

exq::MaskedEdit* novaData(const char* nome, QWidget* pai);
exq::QueryCombo* novoCombo(const char* nome, const char* todos, QWidget* pai);
exq::CheckList* novaLista(const char* nome, QWidget* pai);
exq::RadioGroup* novasOpcoes(const char* nome, const char* titulo, std::initializer_list<const char*> itens,
                             int escolhido, QWidget* pai);

// The chosen key; 0 for the "all" entry.
int chave(const exq::QueryCombo* combo);

// The coordinators by name; the companies in use by name; the regionals; the causes of death.
void MontaCoordenador(exq::QueryCombo* combo);
void MontaEmpresa(exq::QueryCombo* combo, bool tambemDesativadas = false);
void MontaRegional(exq::QueryCombo* combo);
void MontaCausaDeMorte(exq::QueryCombo* combo);

// The branches that provide services, under the coordinator, company and regionals chosen
// (0 or none: no restriction), by name.
struct ListaDeFiliais {
    QString sql;
    exq::db::SqlParams params;
};
ListaDeFiliais Prestadoras(int coordenador, int empresa, const QList<int>& regionais);
void MontaPrestadoras(exq::QueryCombo* combo, int coordenador, int empresa, const QList<int>& regionais);
void MontaPrestadoras(exq::CheckList* lista, int coordenador, int empresa, const QList<int>& regionais);

// "FROM funOS OS" with the deceased (PF, and P with `comPessoa`), the registering (FC) and
// receiving (FD) branches, the regional (R) and coordinator (C) of the branch `agrupa` names,
// the registering branch's company (E) and the order type (T); `extra` joins follow the order.
// A branch without regional, coordinator or company keeps its orders.
QString OrigemDasOrdens(const QString& agrupa, bool comPessoa, const QString& extra = {});

} // namespace exq::reports_orders::falecidos
