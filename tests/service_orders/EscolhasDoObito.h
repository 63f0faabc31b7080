#pragma once

// The deceased's registry choices a save of an order asks for (religion, profession, marital
// status, cause of death, kind of retirement), which an order loaded from the fixtures does not
// name yet: chosen on the deceased's tab as the attendant chooses them.
#include "platform/db/Connection.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/ufrmCadOS.h"

struct EscolhasDoObito {
    int religiao = 0, profissao = 0, estadoCivil = 0, causa = 0, aposentadoria = 0;

    // One new row of each list.
    static EscolhasDoObito insere(exq::db::Connection& db)
    {
        auto insere = [&](const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); };
        EscolhasDoObito e;
        e.religiao = insere("INSERT INTO TbgReligiao (nmReligiao) VALUES ('CATOLICA') RETURNING idReligiao");
        e.profissao = insere("INSERT INTO TbgProfissao (nmProfissao) VALUES ('PEDREIRO') RETURNING idProfissao");
        e.estadoCivil = insere("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('CASADO') RETURNING idEstadoCivil");
        e.causa = insere("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('INFARTO', 1) "
                         "RETURNING idCausaMorte");
        e.aposentadoria = insere("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('POR IDADE') "
                                 "RETURNING idTipoAposentadoria");
        return e;
    }

    void escolheNa(TfrmCadOS& frm) const
    {
        auto& o = frm.Estado.Obito;
        auto* aba = frm.Obito;
        o.idReligiao = religiao;
        aba->MontaReligioes();
        o.idProfissao = profissao;
        aba->MontaProfissoes();
        o.idEstadoCivil = estadoCivil;
        aba->MontaEstadosCivis();
        o.idCausaMorte = causa;
        aba->MontaCausasMorte();
        o.idTipoAposentadoria = aposentadoria;
        aba->MontaTiposAposentadoria();
    }
};
