#pragma once

#include "core/frames/ufrmCad_SP.h"
#include "tests/registries/AoAbrir.h"

#include <functional>

// Runs a person's lookup through `abre` and answers it with that person; false when no lookup
// opened.
inline bool EscolhePessoa(int idPessoa, const std::function<void()>& abre)
{
    AoAbrir<TfrmCad_SP> escolhe([idPessoa](TfrmCad_SP* tela) {
        tela->ChaveID = idPessoa;
        tela->QRY->Close();
        tela->MontaQry(true);
        tela->QRY->Open();
        tela->btnOKClick();
    });
    abre();
    return escolhe.abriu;
}
