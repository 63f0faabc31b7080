#pragma once

// What the order screen does for an order outside the area of operation: the components bought
// from partner companies ("Incluir Comp.", "Excluir Comp." on "Serviços") and the request of
// analysis to the superintendency ("Enviar Análise" on "Documentos").
#include "platform/db/Money.h"

#include <QList>
#include <QString>

class QTreeWidget;

namespace exq::supervision {

class HostDocumentosOS;

// One component as the inclusion dialog gives it; idBanco 0: stored without an account.
struct ComponenteForaAtuacao {
    int idEmpresa = 0;
    QString nmComponente;
    QString nnNotaFiscal;
    int qtComponente = 0;
    exq::Money vlComponente;
    int idBanco = 0;
    QString cdAgencia, cdOP, cdConta, cdDigito;
};

// Stores the component and the history line "INCLUÍDO SERVIÇO " + its name in one transaction;
// false (nothing written) when the procedure refused it.
bool IncluiComponenteForaAtuacao(HostDocumentosOS& host, const ComponenteForaAtuacao& componente);

// A ticked row of the list: its key and its component's name.
struct ComponenteMarcado {
    int idComponenteForaAtuacao = 0;
    QString nmComponente;
};
// The ticked rows, from the last to the first.
QList<ComponenteMarcado> ComponentesMarcados(const QTreeWidget* lvServicosForaAtuacao);
// Removes them, each with its history line "EXCLUÍDO SERVIÇO " + its name, in one transaction;
// false (nothing removed) when one of them was already gone.
bool ExcluiComponentesForaAtuacao(HostDocumentosOS& host, const QList<ComponenteMarcado>& componentes);

// "Incluir Comp.": refuses an order that is not open, asks the component (its payee's account
// required while no component of the order has one, `existeBanco` < 1), stores it and tells
// how it went. True when a component was stored, so the list is to be filled again.
bool btnIncluiServicoOsFAtuacaoClick(HostDocumentosOS& host, int existeBanco);
// "Excluir Comp.": the ticked rows of the list removed. True when the list is to be filled again.
bool btnExcluiServicoOsFAtuacaoClick(HostDocumentosOS& host, const QTreeWidget* lvServicosForaAtuacao);

// The kinds a request may ask for, as "Opções" shows them.
inline constexpr const char* kOpcaoDispensa = "Dispensa";
inline constexpr const char* kOpcaoRecibo = "Recibo Para Pagamento";
inline constexpr const char* kOpcaoAnalise = "Enviar Para Análise";
// The deployment setting naming the intermediary whose orders may not go to the
// superintendency's decision (seeded with 1).
inline constexpr const char* kIntermediadorSemAnalise = "ForaAtuacao/IntermediadorSemAnalise";
int IntermediadorSemAnalise();

// The request in `funAnaliseOS` and its history line "SOLICITAÇÃO DE ANÁLISE OS FORA DE
// ATUAÇÃO." in one transaction; the kind stored in capitals. False (nothing written) when the
// order already has a request.
bool RegistraSolicitacaoAnalise(HostDocumentosOS& host, const QString& motivo, bool prioridade, const QString& tipo);
// The request stored, the user told, the superintendency mailed (a failed mail stops nothing).
// False when it was refused ("Erro ao Enviar para Análise!").
bool GravaSolicitacaoAnalise(HostDocumentosOS& host, const QString& motivo, bool prioridade, const QString& tipo);
// "Enviar Análise": the motive asked when the period is the priority one, the kind chosen in
// "Opções" (without "Enviar Para Análise" for the intermediary IntermediadorSemAnalise()), then
// GravaSolicitacaoAnalise. True when the request was stored: the screen hides its controls.
bool btnEnviarAnaliseClick(HostDocumentosOS& host, bool prioridade, int idIntermediador);

} // namespace exq::supervision
