#pragma once

// The sales list the report benchmarks lay out: a page header, a group per branch with its
// total, the detail rows, a grand total and "Página N de M" in the page footer, over a dataset
// "Vendas" (cdVenda, nmFilial, nmCliente, vlVenda in cents).
#include <QByteArray>

namespace exq::bench {

inline const QByteArray kSalesListTemplate = R"(<report name="Lista">
  <page name="Page1" size="A4" margins="10,10,10,10">
    <pageHeader height="7">
      <text x="0" y="0" w="30" h="6" bold="true">Código</text>
      <text x="30" y="0" w="100" h="6" bold="true">Cliente</text>
      <text x="150" y="0" w="40" h="6" bold="true" align="right">Valor</text>
    </pageHeader>
    <data dataset="Vendas">
      <group by="Vendas.nmFilial">
        <groupHeader height="6"><text x="0" y="0" w="190" h="6" bold="true">Filial: [Vendas.nmFilial]</text></groupHeader>
        <groupFooter height="6">
          <text x="0" y="0" w="150" h="6" bold="true">Total [Vendas.nmFilial]</text>
          <text x="150" y="0" w="40" h="6" bold="true" align="right" format="cents">[SUM(Vendas.vlVenda)]</text>
        </groupFooter>
      </group>
      <detail height="5">
        <text x="0" y="0" w="30" h="5">[Vendas.cdVenda]</text>
        <text x="30" y="0" w="100" h="5">[Vendas.nmCliente]</text>
        <text x="150" y="0" w="40" h="5" align="right" format="cents">[Vendas.vlVenda]</text>
      </detail>
    </data>
    <summary height="6">
      <text x="0" y="0" w="150" h="6" bold="true">Total geral</text>
      <text x="150" y="0" w="40" h="6" bold="true" align="right" format="cents">[SUM(Vendas.vlVenda)]</text>
    </summary>
    <pageFooter height="6"><text x="120" y="0" w="70" h="6" align="right">Página [Page#] de [TotalPages#]</text></pageFooter>
  </page>
</report>)";

} // namespace exq::bench
