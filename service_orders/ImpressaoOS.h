#pragma once

// The order sheet ("OS.fr3", "OSForaAtuacao.fr3") and the service sheet
// ("FichaDeAtendimento.fr3", "FichaDeAtendimentoPersonalizado.fr3",
// "FichaDeAtendimentoForaAtuacao.fr3") of one service order: the statements of their datasets,
// each bound to the order's key. The printing screens (TfrmImpOS, TfrmImpFichaDeAtendimento)
// run them; the order screen's "Imprimir" menu prints through the functions at the end.
//
// Money columns are integer centavos; the templates show them with format="cents".

#include "core/frames/ReportFilter.h"

#include <QList>
#include <QString>

class QWidget;

namespace exq::service_orders::impressao {

using exq::reports::ComandoSql;

// --- the order sheet (datasets "Principal", "Componentes", "Procedimentos", "ObsDetalhamento") ---
ComandoSql PrincipalOS(int idOS);
// The lines with their sub-components, a row per sub-component (a line without any: one row).
ComandoSql ComponentesOS(int idOS);
// An order out of the area of operation: the services bought from partner companies.
ComandoSql ComponentesForaAtuacao(int idOS);
ComandoSql Procedimentos(int idOS);
ComandoSql ObsDetalhamento(int idOS);
// How many of the order's components are a wake room ("Sala de Velório..."), or a gratitude
// wake room ("Sala de Velório Gratidão..."), by their service's name without regard to case
// and accents.
ComandoSql SalasDeVelorio(int idOS, bool gratidao);

// --- the service sheet ("Principal", "Parcelas", "ObsDetalhamento", "ComponentesOS",
// "ComponentesSelecionados") ---
// One row per component of the order not joined to another ("unir") and not among `excluidos`,
// by component name; a single row (the first) when nothing is excluded. The order's data is
// on every row, and an order whose components are all excluded still gives one row.
ComandoSql PrincipalFicha(int idOS, const QList<int>& excluidos);
ComandoSql Parcelas(int idOS);
// The components among `chaves` (all of the order's when empty), by line; the unified sheet
// names each 'SERVIÇO EXEQUORIO'.
ComandoSql ComponentesSelecionados(int idOS, const QList<int>& chaves, bool unificada);

// "3, 7" (the keys of the ticked component lines joined by ", ") as keys; empty for "".
QList<int> ChavesDeComponentes(const QString& texto);

// --- printing from the order screen ---
// "Imprimir Ordem de Serviço" and "... Sem Valores": the order sheet of `idOS`, previewed.
void ImprimeOrdemDeServico(int idOS, bool ocultaValores, QWidget* parent);
// "Imprimir Ficha de Atendimento": `componentesMarcados` are the ticked lines' keys joined by
// ", " (empty: none ticked).
void ImprimeFichaDeAtendimento(int idOS, const QString& componentesMarcados, QWidget* parent);
// "Ficha de Atendimento Unificado".
void ImprimeFichaDeAtendimentoUnificada(int idOS, QWidget* parent);

} // namespace exq::service_orders::impressao
