#pragma once

// The state of the order on the service-order screen: the keys its lists and lookups chose, its
// flags and totals. One object, the one source of the order's keys, split by the tab that owns
// each part: a tab's controller writes its own part and reads the others.
#include "platform/db/Money.h"

#include <QString>

namespace exq::service_orders {

// The first tab, "Ordem de Servico": type, contract, status, branches, guarantor, credits.
struct EstadoOrdem {
    int idTipoOS = 0;
    // The contract number typed and its key (0 while none is typed or the number names none).
    QString cdContrato;
    int idContrato = 0;
    // 1 ABERTA, 2 EXECUTADA, 3 CONCLUÍDA.
    int idStatusOS = 0;
    bool OSAssociado = false;
    // Branch that receives the order (the contract's, else the user's); branch that registered it.
    int idFilialDestino = 0, idFilialPrestadora = 0;
    int idFilialTraslado = 0, idFilialCortejo = 0, idFilialTanatopraxia = 0, idIntermediador = 0;
    int idAvalista = 0;
    int idPromocao = 0;
    bool flCarenciaReduzida = false;
    bool flOsForaAtuacao = false, flComTrasladoAereo = false;
    // The user holds right 103110020 (free choice of the order type).
    bool AlteraTipoOs = false;
    exq::Money vlCredito, vlCreditoTaxaDoExequorio;
    QString nmArquivoCertidao, nmArquivoCertidaoAnterior;
};

// "Solicitante": the applicant (natural or legal person), the mother, kinships, address.
struct EstadoSolicitante {
    int idSolicitante = 0, idMaeSolicitante = 0;
    int idParentesco = 0, idParentescoContato1 = 0, idParentescoContato2 = 0;
    int idLogradouroSolicitante = 0;
    bool flPessoaFisica = true;
    QString EmailSolicitante;
};

// "Registro de Óbito": the deceased (for an order of a body part: the person the part belonged
// to), the death, the body's place, the burial and the wakes.
struct EstadoObito {
    int idPessoaFalecida = 0;
    int idTipoFalecido = 0, idTipoAposentadoria = 0;
    // Kinship of the deceased to the contract holder (0 for the holder).
    int idParentescoFalecido = 0;
    int idCausaMorte = 0, idMedico = 0, idCemiterio = 0, idReligiao = 0, idProfissao = 0, idEstadoCivil = 0;
    int idEstadoCorpo = 0, idCidadeCorpo = 0;
    int idLogradouroVelorio = 0, idLogradouroVelorio2 = 0;
    bool flOSDeMembro = false;
    bool FalecidoEhTitular = false, seguradoFalecido = false;
};

// "Cerimonial".
struct EstadoCerimonial {
    int idReligiaoCerimonial = 0;
};

// "Componentes": the totals as the tab shows them (zero for a donation) and the right of "Ajuda de
// Custo". vlTotal is what the order charges: its instalments and performed services use it.
struct EstadoComponentes {
    exq::Money vlSubTotal, vlDesconto, vlTotal;
    // The total the cost allowance may not pass.
    exq::Money valorTotalOS;
    // The user lacks the right of "Ajuda de Custo".
    bool NaoConfigurarComissionamento = false;
};

// "Documentos": the amount released to an out-of-area order.
struct EstadoDocumentos {
    exq::Money vlLiberadoOS;
};

struct TEstadoOS {
    EstadoOrdem Ordem;
    EstadoSolicitante Solicitante;
    EstadoObito Obito;
    EstadoCerimonial Cerimonial;
    EstadoComponentes Componentes;
    EstadoDocumentos Documentos;

    // Everything back to a new order's state; the user's rights stay as they were read.
    void LimpaChaves()
    {
        const bool altera = Ordem.AlteraTipoOs;
        const bool naoComissiona = Componentes.NaoConfigurarComissionamento;
        *this = TEstadoOS();
        Ordem.AlteraTipoOs = altera;
        Componentes.NaoConfigurarComissionamento = naoComissiona;
    }
};

} // namespace exq::service_orders
