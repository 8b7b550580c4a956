# Shared pieces of the asset pipeline: deterministic PNG output, SVG rendering, atlas packing, the bitmap font, sound.
# Everything here must give the same bytes for the same inputs, so the committed Resources/ can be rebuilt and compared.
