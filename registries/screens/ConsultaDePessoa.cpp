// The person registries opened by another subsystem to choose a person (registries/Public.h).
#include "core/frames/LookupOpener.h"
#include "core/services/MaskedEdit.h"
#include "registries/Public.h"
#include "registries/screens/ufrmCadPessoaFisica.h"
#include "registries/screens/ufrmCadPessoaJuridica.h"

#include <QLineEdit>

namespace exq::registries {

namespace {

// The colour of a field the opener locked.
const QColor kCinza(0xE6, 0xE6, 0xE6);

// Base is the background of entry fields; the palette is a copy, so the new colour takes effect
// only through setPalette.
void bloqueia(QWidget* campo)
{
    campo->setEnabled(false);
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::Base, kCinza);
    campo->setPalette(paleta);
}

// A template, so any screen with ChaveID, LocalizaID and Inclui fits. An idPessoa of 0 or less
// leaves the first list unrestricted.
template <class Tela> void prepara(Tela& tela, const ConsultaDePessoa& c)
{
    if (c.idPessoa > 0) {
        tela.ChaveID = c.idPessoa;
        tela.LocalizaID = true;
    }
    tela.Inclui = c.incluir;
}

} // namespace

// The setup lambda holds `c` by reference, so it must run before this call returns. The result is
// the chosen person's key, or empty.
std::optional<int> ConsultaPessoaFisica(const ConsultaDePessoa& c)
{
    return exq::frames::AbreConsulta<TfrmCadPessoaFisica>(
        QStringLiteral("TfrmCadPessoaFisica"),
        [&c](TfrmCadPessoaFisica& tela) {
            prepara(tela, c);
            tela.flCPFObrigatorio = c.cpfObrigatorio;
            if (c.bloqueiaIdentidade) {
                // The casts give the fields one common type, which the braced list needs for the
                // loop.
                for (QWidget* campo :
                     {static_cast<QWidget*>(tela.EdtDtFalecimento), static_cast<QWidget*>(tela.EdtNmPessoa),
                      static_cast<QWidget*>(tela.EdtCdRG), static_cast<QWidget*>(tela.EdtCdCPF)})
                    bloqueia(campo);
            }
        },
        {.consulta = c.consulta, .posicao = c.posicao});
}

// Only the common settings apply to legal persons: cpfObrigatorio and bloqueiaIdentidade are not
// read here.
std::optional<int> ConsultaPessoaJuridica(const ConsultaDePessoa& c)
{
    return exq::frames::AbreConsulta<TfrmCadPessoaJuridica>(QStringLiteral("TfrmCadPessoaJuridica"),
                                                            [&c](TfrmCadPessoaJuridica& tela) { prepara(tela, c); },
                                                            {.consulta = c.consulta, .posicao = c.posicao});
}

} // namespace exq::registries
