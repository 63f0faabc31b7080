#pragma once

// The state of the order on the service-order screen: the keys its lists and lookups chose,
// its flags and totals. One object, shared by the screen and the controllers of its tabs.
#include "platform/db/Money.h"

#include <QString>

namespace exq::service_orders {

struct TEstadoOS {
    int idTipoOS = 0, idTipoFalecido = 0, idTipoAposentadoria = 0;
    // Applicant (natural or legal person), the applicant's mother, the guarantor.
    int idSolicitante = 0, idMaeSolicitante = 0, idAvalista = 0;
    // The deceased (for an order of a body part: the person the part belonged to).
    int idPessoaFalecida = 0;
    int idParentesco = 0, idParentescoContato1 = 0, idParentescoContato2 = 0;
    // Kinship of the deceased to the contract holder (0 for the holder).
    int idParentescoFalecido = 0;
    int idLogradouroSolicitante = 0, idLogradouroVelorio = 0, idLogradouroVelorio2 = 0;
    int idCausaMorte = 0, idMedico = 0, idCemiterio = 0, idReligiao = 0, idReligiaoCerimonial = 0, idProfissao = 0,
        idEstadoCivil = 0;
    int idEstadoCorpo = 0, idCidadeCorpo = 0;
    // Branch that receives the order (the contract's, else the user's); branch that registered it.
    int idFilialDestino = 0, idFilialPrestadora = 0;
    int idFilialTraslado = 0, idFilialCortejo = 0, idFilialTanatopraxia = 0, idIntermediador = 0;
    // 1 ABERTA, 2 EXECUTADA, 3 CONCLUÍDA.
    int idStatusOS = 0;
    bool flPessoaFisica = true;
    bool flOSDeMembro = false;
    bool OSAssociado = false;
    bool FalecidoEhTitular = false, seguradoFalecido = false;
    int idPromocao = 0;
    bool flCarenciaReduzida = false;
    // The user holds right 103110020 (free choice of the order type).
    bool AlteraTipoOs = false;
    // The user lacks the right of "Ajuda de Custo".
    bool NaoConfigurarComissionamento = false;
    // An edit started by "Altera" is in progress.
    bool Alterar = false;
    exq::Money vlSubTotal, vlCredito, vlCreditoTaxaDoExequorio, vlDesconto, vlTotal;
    exq::Money vlLiberadoOS;
    QString nmArquivoCertidao, nmArquivoCertidaoAnterior;
    QString EmailSolicitante;

    // Everything back to a new order's state; the user's rights stay as they were read.
    void LimpaChaves()
    {
        const bool altera = AlteraTipoOs;
        const bool naoComissiona = NaoConfigurarComissionamento;
        *this = TEstadoOS();
        AlteraTipoOs = altera;
        NaoConfigurarComissionamento = naoComissiona;
    }
};

} // namespace exq::service_orders
